#pragma once
// How the room joins the phone buzzers: the address, its QR code and the
// game's PIN, drawn in one panel beside the board.
#include <QImage>
#include <QString>
#include <QWidget>

namespace pryx {

class BuzzerJoinPanel final : public QWidget {
    Q_OBJECT
public:
    explicit BuzzerJoinPanel(QWidget *parent = nullptr);

    // code: one pixel per module (it is scaled by whole numbers).
    void setJoin(const QString &address, const QImage &code, const QString &pin, int phones);
    QString address() const { return address_; }
    QString pin() const { return pin_; }
    int phones() const { return phones_; }
    // Where the code was drawn last, in the panel's coordinates.
    QRect codeRect() const { return codeRect_; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString address_;
    QImage code_;
    QString pin_;
    int phones_ = 0;
    QRect codeRect_;
};

} // namespace pryx
