#pragma once
// The join address's QR code on the host console: the code's image (one
// pixel per module, with its quiet zone) drawn as large as the widget allows,
// by whole numbers of pixels per module so that no module blurs.
#include <QImage>
#include <QWidget>

namespace pryx {

class JoinCode final : public QWidget {
    Q_OBJECT
public:
    explicit JoinCode(QWidget *parent = nullptr);

    void setCode(const QImage &code);
    QImage code() const { return code_; }
    // The side the layout should offer (a whole number of module pixels),
    // and the least one at which a phone still reads it.
    void setPreferredSide(int pixels);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // Where the code was drawn last, in the widget's coordinates.
    QRect codeRect() const { return codeRect_; }
    // Pixels per module at the widget's size now (0 without a code).
    int modulePixels() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage code_;
    int preferredSide_ = 0;
    QRect codeRect_;
};

} // namespace pryx
