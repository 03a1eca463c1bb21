#pragma once
// The captioned panel behind every vse... element: a caption drawn centred in
// the panel's font (broken only at its line feeds), colours, a background
// picture stretched to the panel, a marker text, and, as a container, child
// panels kept at fixed proportions of a design size.
//
// Size changes made through moveTo() (and by a container placing its
// children) are reported at once with realignFrame(), also while the panel
// or its window is still hidden.
//
// A panel keeps what its paints need: the picture stretched to its size and
// its caption drawn once (large text is filled from glyph outlines, far too
// slow to repeat at every paint). Both are made again after any change.
#include <QColor>
#include <QImage>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QVector>
#include <QWidget>
#include <memory>

class QPainter;

namespace pryx {

class CaptionPanel : public QWidget {
    Q_OBJECT
public:
    // Mouse buttons and modifier sums as the board's handlers take them.
    enum Button { LeftButton = 1, RightButton = 2, MiddleButton = 4 };
    enum Shift { ShiftMask = 1, CtrlMask = 2, AltMask = 4 };

    explicit CaptionPanel(QWidget *parent = nullptr);
    ~CaptionPanel() override;

    // What the panel is to a screen reader: a plain panel (containers,
    // backgrounds), a button (the board's cells and titles), or a display
    // whose text is read out as it changes (the TV).
    enum class AccessibleKind { Panel, Button, Display };
    AccessibleKind accessibleKind() const { return accessibleKind_; }
    void setAccessibleKind(AccessibleKind kind) { accessibleKind_ = kind; }
    // Behind another panel (the board behind the TV): a screen reader skips
    // the panel and everything in it, as the eye does.
    bool hiddenFromReaders() const { return hiddenFromReaders_; }
    void setHiddenFromReaders(bool on) { hiddenFromReaders_ = on; }
    // A button that cannot be used now (a cell off the board).
    bool unavailable() const { return unavailable_; }
    void setUnavailable(bool on);

    // What a click with the left button and no modifier key does: the
    // mouse-down signal, then the click signal.
    void press();

    // A ring around the panel that shows where the keyboard is.
    bool focusRing() const { return focusRing_; }
    void setFocusRing(bool on);

    // The caption is also the panel's accessible name.
    QString caption() const { return caption_; }
    void setCaption(const QString &text);

    // The caption's font; font() is the same font.
    QString fontName() const;
    void setFontName(const QString &face);
    double fontSize() const { return fontSize_; } // points, fractional, as set
    void setFontSize(double points);
    bool fontBold() const;
    void setFontBold(bool bold);
    bool fontItalic() const;
    void setFontItalic(bool italic);

    QColor foreColor() const { return foreColor_; }
    void setForeColor(const QColor &color);
    QColor backColor() const { return backColor_; }
    void setBackColor(const QColor &color);

    QImage picture() const { return picture_; }
    void setPicture(const QImage &image); // a null image removes it

    // The part of the panel the caption is centred in (a clue's text below
    // its picture); a null rectangle, the default, is the whole panel.
    QRect captionArea() const { return captionArea_; }
    void setCaptionArea(const QRect &area);

    // A dark copy of the caption a little below and right of it, for
    // captions over busy pictures. Off unless asked for.
    bool captionShadow() const { return captionShadow_; }
    void setCaptionShadow(bool on);

    QString marker() const { return marker_; }
    void setMarker(const QString &text) { marker_ = text; }

    // Distance in pixels between this container's edge and its children.
    int frameSpacing() const { return frameSpacing_; }
    void setFrameSpacing(int pixels);

    // Moves and resizes; a changed size realigns the children and raises
    // realignFrame() before this returns.
    void moveTo(const QRect &rect);
    void repaintNow(); // synchronous repaint

    // Lets go of the stretched picture and the drawn caption kept for the
    // paints (for a panel that stays hidden a while); the next paint makes
    // them again.
    void releasePaintCaches();
    // Stretched copies of pictures that no panel paints any more (the TV's
    // in-between sizes of a zoom) are let go.
    static void forgetUnusedScaledPictures();

    // Container use: children keep their design rectangle's proportions of
    // the design size whenever this panel is resized.
    QSize designSize() const { return designSize_; }
    void setDesignSize(const QSize &size);
    void addProportionalChild(QWidget *child, const QRect &designRect);
    void realignChildren();

signals:
    void clicked();
    void mouseDown(int button, int shift);
    // This panel's size changed (raised after its children were placed).
    void realignFrame();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    struct ProportionalChild {
        QPointer<QWidget> widget; // null once the child is gone
        QRect designRect;
    };

    class CaptionImage; // the caption as last drawn, with what it was drawn over

    void applyFont(QFont font);
    void noteSizeChange();
    const QImage &pictureForSize(const QSize &size);
    QRect captionRect() const; // captionArea_ or the whole panel
    void drawCaption(QPainter &painter) const;
    void paintPanel(QPainter &painter, QPaintEvent *event);

    QString caption_;
    double fontSize_ = 12;
    QColor foreColor_{Qt::white};
    QColor backColor_{Qt::black};
    QImage picture_;
    QImage scaledPicture_; // picture_ stretched to scaledPicture_.size()
    std::unique_ptr<CaptionImage> captionImage_;
    bool captionShadow_ = false;
    QRect captionArea_;
    QString marker_;
    int frameSpacing_ = 0;
    QSize designSize_;
    QVector<ProportionalChild> children_;
    QSize alignedSize_{-1, -1};
    bool pressed_ = false;
    AccessibleKind accessibleKind_ = AccessibleKind::Panel;
    bool unavailable_ = false;
    bool hiddenFromReaders_ = false;
    bool focusRing_ = false;
};

} // namespace pryx
