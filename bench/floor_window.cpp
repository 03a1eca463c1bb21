// The floor the game is measured against: the least a Qt Widgets program
// does to show one window, built with the game's own flags. It covers the
// screen (as the board does) or takes the size given, paints one colour and
// runs until it is ended.
//   floor_window [WIDTHxHEIGHT]
#include <QApplication>
#include <QPainter>
#include <QScreen>
#include <QWidget>

namespace {

class Floor : public QWidget {
protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), QColor(0, 0, 128));
    }
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    Floor window;
    window.setWindowTitle(QStringLiteral("Floor"));
    const QStringList size = argc > 1 ? QString::fromLocal8Bit(argv[1]).split(QLatin1Char('x')) : QStringList();
    if (size.size() == 2)
        window.resize(size[0].toInt(), size[1].toInt());
    else
        window.setGeometry(window.screen()->availableGeometry());
    window.show();
    return app.exec();
}
