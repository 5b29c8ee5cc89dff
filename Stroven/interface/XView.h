#pragma once
// The content view of a flow view: rows run from its top.

#include <QWidget>

namespace stroven {

class XView : public QWidget
{
    Q_OBJECT
public:
    explicit XView(QWidget* parent = nullptr);
    ~XView() override;

    // Like the platform's flipped views: y grows downwards, as in every Qt widget.
    bool isFlipped() const { return true; }
};

} // namespace stroven
