/*
 * Checks the main window's own frame, drawn without a system frame: where the title buttons sit
 * and how the painted outline leaves the corners in the outside colour, how a button's hover image
 * stays until the pointer reaches bare background, and what clicks on minimise and close do. It
 * also checks that the splitter moves only under the left button and keeps its place on resize,
 * and that confirming the exit closes the other top-level windows, newest first. The fixture opens
 * one project, and init waits for the window to be exposed before each test. Mouse moves go
 * straight to a widget through moveOver rather than through the window system.
 */
#include "Named.h"
#include "ShellFixture.h"
#include "WindowTest.h"

#include "catalogue/ui/CatalogueTree.h"
#include "controls/MessageBox.h"
#include "practice/ui/PracticePanel.h"
#include "shell/FramePainter.h"
#include "shell/ShellArt.h"
#include "shell/ui/Splitter.h"
#include "shell/ui/TitleButton.h"
#include "shell/ui/frmmain.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMouseEvent>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// A window that counts the requests to close it and may refuse them.
class OtherWindow final : public QWidget
{
public:
    // With refuse set, every close event is ignored and the window stays open.
    explicit OtherWindow(bool refuse)
        : m_refuse(refuse)
    { }
    // Counts every close event, accepted or not.
    int closeRequests = 0;

protected:
    void closeEvent(QCloseEvent* event) override
    {
        ++closeRequests;
        event->setAccepted(!m_refuse);
    }

private:
    bool m_refuse;
};

// Sends one MouseMove at pos with the given buttons held; the event's own button is NoButton, as
// for a real move, and the global position comes from the widget's mapping.
void moveOver(QWidget* widget, QPoint pos, Qt::MouseButtons buttons = Qt::NoButton)
{
    QMouseEvent move(QEvent::MouseMove, pos, widget->mapToGlobal(pos), Qt::NoButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
}

} // namespace

class tst_frmmain_frame : public WindowTest
{
    Q_OBJECT

public:
    // Each test gets a window opened on one project.
    tst_frmmain_frame()
        : WindowTest(oneProject)
    { }

private slots:
    void init();
    void ownFrameFollowsTheSize_data();
    void ownFrameFollowsTheSize();
    void hoverStaysUntilBareBackground();
    void titleButtonsMinimiseAndClose();
    void splitterDragsWithTheLeftButtonAlone_data();
    void splitterDragsWithTheLeftButtonAlone();
    void yesClosesEveryOtherWindow_data();
    void yesClosesEveryOtherWindow();
};

void tst_frmmain_frame::init()
{
    WindowTest::init();
    // Geometry and rendering checks need the window shown on screen first.
    QVERIFY(QTest::qWaitForWindowExposed(&m_w->window()));
}

void tst_frmmain_frame::ownFrameFollowsTheSize_data()
{
    QTest::addColumn<QSize>("size");
    QTest::newRow("1024 × 768") << QSize(1024, 768);
    QTest::newRow("1920 × 1080") << QSize(1920, 1080);
    // Under 104 on a side, so only the size of the rendering is checked.
    QTest::newRow("tiny") << QSize(40, 30);
}

void tst_frmmain_frame::ownFrameFollowsTheSize()
{
    QFETCH(QSize, size);
    QVERIFY(m_w->window().windowFlags() & Qt::FramelessWindowHint);
    m_w->window().resize(size);
    const int W = size.width();
    const int H = size.height();
    // Both buttons are placed from the right edge and 8 from the top: at 1024 wide minimise sits
    // at x 970 and close at 993.
    QCOMPARE(named<TitleButton>(&m_w->window(), u"Immin"_s)->pos(), QPoint(W - 54, 8));
    QCOMPARE(named<TitleButton>(&m_w->window(), u"Imclose"_s)->pos(), QPoint(W - 31, 8));
    QCOMPARE(named<TitleButton>(&m_w->window(), u"Immin"_s)->toolTip(), u"最小化"_s);
    QCOMPARE(named<TitleButton>(&m_w->window(), u"Imclose"_s)->toolTip(), u"关闭"_s);

    // Here no shape can be cut: the outline shows in the painting, the corners outside it.
    // The window's own painting, without its children.
    QImage frame(size, QImage::Format_RGB32);
    // DrawWindowBackground without DrawChildren renders the window alone, so no child covers its
    // corners.
    m_w->window().render(&frame, QPoint(), QRegion(), QWidget::DrawWindowBackground);
    QCOMPARE(frame.size(), size);
    const QRegion outline = FramePainter::outline(W, H);
    const QRgb outside = ShellArt::outsideColour().rgb();
    if (W < 104 || H < 104)
        return; // the corners' curves overlap: only the painting itself is asked for
    // Each corner pixel lies outside the outline and keeps the outside colour, while the centre is
    // painted.
    for (const QPoint& p : { QPoint(0, 0), QPoint(W - 1, 0), QPoint(0, H - 1), QPoint(W - 1, H - 1) }) {
        QVERIFY(!outline.contains(p));
        QCOMPARE(frame.pixel(p), outside);
    }
    QVERIFY(frame.pixel(W / 2, H / 2) != outside);
}

void tst_frmmain_frame::hoverStaysUntilBareBackground()
{
    TitleButton* minimise = named<TitleButton>(&m_w->window(), u"Immin"_s);
    TitleButton* close = named<TitleButton>(&m_w->window(), u"Imclose"_s);
    // An empty tag means the button is at rest; "1" means its hover image shows.
    QCOMPARE(close->tag(), QString());

    moveOver(close, QPoint(8, 8));
    QCOMPARE(close->tag(), u"1"_s);
    // Straight onto the other button: both keep their hover image.
    moveOver(minimise, QPoint(8, 8));
    QCOMPARE(minimise->tag(), u"1"_s);
    QCOMPARE(close->tag(), u"1"_s);
    // A child control is not bare background.
    moveOver(named<CatalogueTree>(&m_w->window(), u"TreeView1"_s)->viewport(), QPoint(5, 5));
    QCOMPARE(close->tag(), u"1"_s);

    // A point on the window itself, between the buttons and the child controls, counts as bare
    // background and clears both hover images.
    moveOver(&m_w->window(), QPoint(m_w->window().width() / 2, 12));
    QCOMPARE(minimise->tag(), QString());
    QCOMPARE(close->tag(), QString());
}

void tst_frmmain_frame::titleButtonsMinimiseAndClose()
{
    // No to the exit question keeps the window and its store open.
    MessageBox::queueAnswer(QMessageBox::No);
    QTest::mouseClick(named<TitleButton>(&m_w->window(), u"Imclose"_s), Qt::LeftButton);
    const auto shown = MessageBox::takeShown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].text, u"您是否真的要退出Vellumore？"_s);
    QVERIFY(m_w->window().isVisible());
    QVERIFY(m_w->window().store().isOpen());

    // A right click does not minimise; only the left button does.
    QTest::mouseClick(named<TitleButton>(&m_w->window(), u"Immin"_s), Qt::RightButton);
    QVERIFY(!m_w->window().isMinimized());
    QTest::mouseClick(named<TitleButton>(&m_w->window(), u"Immin"_s), Qt::LeftButton);
    QVERIFY(m_w->window().isMinimized());
    // Minimising also clears the hover marker.
    QCOMPARE(named<TitleButton>(&m_w->window(), u"Immin"_s)->tag(), QString());
    QVERIFY(MessageBox::takeShown().isEmpty());
}

void tst_frmmain_frame::splitterDragsWithTheLeftButtonAlone_data()
{
    QTest::addColumn<int>("buttons");
    QTest::addColumn<int>("moved");
    // Only the left button held alone drags the bar; every other mix changes just the cursor.
    QTest::newRow("left button") << int(Qt::LeftButton) << 80;
    QTest::newRow("no button: only the pointer shape") << int(Qt::NoButton) << 0;
    QTest::newRow("right button") << int(Qt::RightButton) << 0;
    QTest::newRow("left and right together") << int(Qt::LeftButton | Qt::RightButton) << 0;
}

void tst_frmmain_frame::splitterDragsWithTheLeftButtonAlone()
{
    QFETCH(int, buttons);
    QFETCH(int, moved);
    m_w->window().resize(1024, 768);
    Splitter* bar = named<Splitter>(&m_w->window(), u"Picture2"_s);
    QCOMPARE(bar->cursor().shape(), Qt::SizeHorCursor);
    const int start = bar->x();
    // At 1024 × 768 the bar starts at x 239.
    QCOMPARE(start, 239);

    // A move to x 80 inside the bar with the left button held drags it by 80, to 319.
    moveOver(bar, QPoint(80, 20), Qt::MouseButtons(buttons));
    const int pos = start + moved;
    QCOMPARE(bar->x(), pos);
    // The tree ends 9 pixels short of the bar, 319 − 9 = 310 wide; without a drag it keeps its
    // width of 230.
    QCOMPARE(named<CatalogueTree>(&m_w->window(), u"TreeView1"_s)->width(), moved ? pos - 9 : 230);
    QCOMPARE(named<PracticePanel>(&m_w->window(), u"Picture1"_s)->x(), pos + 2);
    // The practice panel starts 2 past the bar and leaves 9 on the right: 1024 − 319 − 2 − 9 =
    // 694.
    QCOMPARE(named<PracticePanel>(&m_w->window(), u"Picture1"_s)->width(), 1024 - pos - 2 - 9);

    // A resize keeps the splitter where it is and places the panels from it.
    m_w->window().resize(900, 700);
    QCOMPARE(bar->x(), pos);
    QCOMPARE(named<PracticePanel>(&m_w->window(), u"Picture1"_s)->x(), pos + 2);
    // At 900 wide: 900 − 319 − 2 − 9 = 570.
    QCOMPARE(named<PracticePanel>(&m_w->window(), u"Picture1"_s)->width(), 900 - pos - 2 - 9);
}

void tst_frmmain_frame::yesClosesEveryOtherWindow_data()
{
    QTest::addColumn<bool>("newestRefuses");
    QTest::newRow("all close") << false;
    QTest::newRow("the newest refuses: the rest stay") << true;
}

void tst_frmmain_frame::yesClosesEveryOtherWindow()
{
    QFETCH(bool, newestRefuses);
    // Shown and then hidden, so a hidden window is asked to close too.
    OtherWindow hidden(false);
    hidden.show();
    hidden.hide();
    OtherWindow shown(false);
    shown.show();
    OtherWindow newest(newestRefuses);
    newest.show();

    MessageBox::queueAnswer(QMessageBox::Yes);
    // Yes to the exit question closes the main window and its store.
    QVERIFY(m_w->window().close());
    QVERIFY(!m_w->window().store().isOpen());
    // The newest window is asked first; when it refuses, no older window is asked and the shown
    // one stays visible.
    QCOMPARE(newest.closeRequests, 1);
    QCOMPARE(shown.closeRequests, newestRefuses ? 0 : 1);
    QCOMPARE(hidden.closeRequests, newestRefuses ? 0 : 1);
    QCOMPARE(shown.isVisible(), newestRefuses);
}

QTEST_MAIN(tst_frmmain_frame)
#include "tst_frmmain_frame.moc"
