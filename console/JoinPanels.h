#pragma once
// How the room joins the phone buzzers, on the host's screen: a panel beside
// the teams (the code, the address, the PIN and the phones per team), and the
// same filling the console for phones a few metres away.
#include <QImage>
#include <QObject>
#include <QString>
#include <QVector>

class QFrame;
class QLabel;
class QPushButton;
class QWidget;

namespace pryx {

class GameSession;
class JoinCode;

// What the program tells the console about the buzzers; the console never
// reaches their server itself.
struct BuzzerJoinInfo {
    bool on = false;     // the server listens
    QString address;     // "http://192.168.1.20:8765/"
    QImage code;         // the address as a QR code, one pixel per module
    QString pin;         // the game's PIN
    QVector<int> phones; // phones joined, index = team - 1
};

class JoinPanels : public QObject {
    Q_OBJECT
public:
    // The small panel's parent, and the page's (the console's stacked body).
    JoinPanels(const GameSession &session, QWidget *panelParent, QWidget *pageParent);

    void show(const BuzzerJoinInfo &join);
    void scaleType(const QFont &base, int screenHeight);

    QFrame *fraJoin = nullptr; // beside the teams, while buzzers are on
    JoinCode *picJoinCode = nullptr;
    QLabel *lblJoinTitle = nullptr;
    QLabel *lblJoinAddress = nullptr;
    QLabel *lblJoinPin = nullptr;
    QLabel *lblJoinPhones = nullptr; // per team
    QPushButton *cmdLargeCode = nullptr;
    QWidget *fraLargeJoin = nullptr; // the page filling the console
    JoinCode *picLargeCode = nullptr;
    QLabel *lblLargeTitle = nullptr;
    QLabel *lblLargeAddress = nullptr;
    QLabel *lblLargePin = nullptr;
    QLabel *lblLargePhones = nullptr;
    QPushButton *cmdSmallCode = nullptr;

signals:
    void largeRequested();
    void smallRequested();

private:
    void buildPanel(QWidget *parent);
    void buildPage(QWidget *parent);
    QString phonesText(const BuzzerJoinInfo &join) const;

    const GameSession &session_;
};

} // namespace pryx
