#include "Stroven/interface/XView.h"

namespace stroven {

XView::XView(QWidget* parent) : QWidget(parent) {}

XView::~XView() = default;

} // namespace stroven
