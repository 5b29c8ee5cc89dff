#pragma once
// An image view that lays a white veil over its image, so the image shows only faintly through.

#include <QLabel>

namespace stroven {

class BGImageView : public QLabel
{
    Q_OBJECT
public:
    explicit BGImageView(QWidget* parent = nullptr);
    ~BGImageView() override;

    static QColor veilColor();

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace stroven
