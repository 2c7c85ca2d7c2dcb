// How the skinned controls draw what a user reads from them: the keyboard focus, the
// scroll bar's arrows and the skin's colours, read back from the widgets' pixels.
#include "test_registry.h"
#include "window_fixture.h"

#include "ui/qt/check_list_box.h"
#include "ui/qt/pickers.h"
#include "ui/qt/skin_widgets.h"
#include "ui/qt/tamrix.h"
#include "ui/skin_palette.h"

#include <QLineEdit>
#include <QScrollBar>
#include <QtTest>

#include <functional>

using namespace pellmora;

namespace {

// The dots of the system's focus mark along the inside of r: every pixel whose coordinates
// add up to an even number, in black. What the image shows instead, or nothing.
QString focusMarkFault(const QImage& image, const QRect& r) {
    for (int x = r.left(); x <= r.right(); ++x)
        for (int y = r.top(); y <= r.bottom(); ++y) {
            const bool edge = x == r.left() || x == r.right() || y == r.top() || y == r.bottom();
            if (!edge || (x + y) % 2 != 0) continue;
            if (image.pixel(x, y) != qRgb(0, 0, 0))
                return QString("(%1, %2) is %3, no dot of the focus mark")
                    .arg(x)
                    .arg(y)
                    .arg(QColor(image.pixel(x, y)).name());
        }
    return {};
}

// The widths of the rows of a glyph in colour ink inside area, from top to bottom.
QList<int> glyphRows(const QImage& image, const QRect& area, QRgb ink) {
    QList<int> rows;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        int width = 0;
        for (int x = area.left(); x <= area.right(); ++x) width += image.pixel(x, y) == ink;
        if (width > 0) rows << width;
    }
    return rows;
}

// The table's colour as a pixel reads, converted here rather than by the code under test.
QColor tableColour(ui::palette::Colour c) { return QColor(c.red, c.green, c.blue); }

} // namespace

class SkinLookTest : public QObject {
    Q_OBJECT
private slots:
    void focusedControlsShowTheFocusMark_data();
    void focusedControlsShowTheFocusMark();
    void scrollBarArrowsPointTheirWay();
    void partsWearThePalettesColours_data();
    void partsWearThePalettesColours();
};

using Control = std::function<QWidget*(const TFTamrix&)>;
using MarkArea = std::function<QRect(QWidget*)>;

void SkinLookTest::focusedControlsShowTheFocusMark_data() {
    QTest::addColumn<Control>("control");
    QTest::addColumn<MarkArea>("mark");
    const MarkArea buttonEdge = [](QWidget* w) { return w->rect().adjusted(2, 2, -2, -2); };
    QTest::newRow("Search") << Control([](const TFTamrix& w) { return w.suiButton2; })
                            << buttonEdge;
    QTest::newRow("Delete all") << Control([](const TFTamrix& w) { return w.suiButton1; })
                                << buttonEdge;
    QTest::newRow("drive picker") << Control([](const TFTamrix& w) {
        return w.DriveComboBox1;
    }) << MarkArea([](QWidget* w) { return static_cast<TDriveComboBox*>(w)->textArea(); });
}

// Tab reaches the control; it shows the dotted mark, and loses it with the focus.
void SkinLookTest::focusedControlsShowTheFocusMark() {
    QFETCH(Control, control);
    QFETCH(MarkArea, mark);
    test::WindowSandbox sandbox;
    TFTamrix w;
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QWidget* target = control(w);
    QWidget* before = target->previousInFocusChain();
    while (!(before->focusPolicy() & Qt::TabFocus) || !before->isVisible() || !before->isEnabled())
        before = before->previousInFocusChain();
    before->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(&w, Qt::Key_Tab);
    QTRY_VERIFY(target->hasFocus());
    const QString fault = focusMarkFault(target->grab().toImage(), mark(target));
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
    QTest::keyClick(&w, Qt::Key_Tab);
    QTRY_VERIFY(!target->hasFocus());
    QVERIFY(!focusMarkFault(target->grab().toImage(), mark(target)).isEmpty());
}

// Each arrow button holds a triangle pointing its way: rows of ink widening downwards in
// the upper button and narrowing in the lower one.
void SkinLookTest::scrollBarArrowsPointTheirWay() {
    test::WindowSandbox sandbox;
    TFTamrix w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    std::vector<std::string> paths;
    for (int i = 0; i < 300; ++i) paths.push_back("/scratch/entry-" + std::to_string(i) + ".tmp");
    test::showInList(*w.suiCheckListBox1, paths);
    QScrollBar* bar = w.suiScrollBar1;
    QTRY_VERIFY(bar->isVisible() && bar->isEnabled());
    const QImage shot = bar->grab().toImage();
    const int button = bar->width();
    const QRgb ink = tableColour(ui::palette::kDeepBlue).rgb();
    const QList<int> up = glyphRows(shot, QRect(1, 1, button - 2, button - 3), ink);
    const QList<int> down =
        glyphRows(shot, QRect(1, shot.height() - button + 2, button - 2, button - 3), ink);
    QVERIFY2(up.size() >= 3,
             qPrintable(QString("the upper button's glyph has %1 rows").arg(up.size())));
    QVERIFY(down.size() >= 3);
    for (int i = 1; i < up.size(); ++i)
        QVERIFY2(up[i] > up[i - 1], "the upper arrow doesn't point up");
    for (int i = 1; i < down.size(); ++i)
        QVERIFY2(down[i] < down[i - 1], "the lower arrow doesn't point down");
}

using Part = std::function<QWidget*(TFTamrix&)>;
using Spot = std::function<QPoint(const QWidget*)>;

// One pixel of each kind of part, painted by the style sheet or by the widget itself.
void SkinLookTest::partsWearThePalettesColours_data() {
    namespace palette = ui::palette;
    QTest::addColumn<Part>("part");
    QTest::addColumn<Spot>("spot");
    QTest::addColumn<QColor>("colour");
    const Part window = [](TFTamrix& w) { return &w; };
    const Part titleBar = [](TFTamrix& w) { return w.findChild<QWidget*>("titleBar"); };
    const Part statusBar = [](TFTamrix& w) { return w.StatusBar1; };
    const Part typeEdit = [](TFTamrix& w) { return w.eFileType; };
    const Part list = [](TFTamrix& w) { return w.suiCheckListBox1; };
    QTest::newRow("window's border")
        << window << Spot([](const QWidget* p) { return QPoint(0, p->height() / 2); })
        << tableColour(palette::kInk);
    QTest::newRow("title bar's lower edge") << titleBar << Spot([](const QWidget* p) {
        return QPoint(p->width() / 2, p->height() - 1);
    }) << tableColour(palette::kDeepBlue);
    QTest::newRow("status bar's top edge")
        << statusBar << Spot([](const QWidget* p) { return QPoint(p->width() / 2, 0); })
        << tableColour(palette::kStatusLine);
    QTest::newRow("status bar's ground") << statusBar << Spot([](const QWidget* p) {
        return QPoint(p->width() - 30, p->height() / 2);
    }) << tableColour(palette::kFrame);
    QTest::newRow("type edit's border")
        << typeEdit << Spot([](const QWidget* p) { return QPoint(p->width() / 2, 0); })
        << tableColour(palette::kDeepBlue);
    QTest::newRow("list's border")
        << list << Spot([](const QWidget* p) { return QPoint(0, p->height() / 2); })
        << tableColour(palette::kInk);
    QTest::newRow("list's ground")
        << list << Spot([](const QWidget* p) { return QPoint(3, p->height() - 3); })
        << tableColour(palette::kPaper);
}

void SkinLookTest::partsWearThePalettesColours() {
    QFETCH(Part, part);
    QFETCH(Spot, spot);
    QFETCH(QColor, colour);
    test::WindowSandbox sandbox;
    TFTamrix w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QWidget* p = part(w);
    QVERIFY(p);
    const QPoint at = spot(p);
    QCOMPARE(QColor(p->grab().toImage().pixel(at)).name(QColor::HexRgb),
             colour.name(QColor::HexRgb));
}

static pellmora::test::RegisterWindowTest<SkinLookTest> registration;

#include "skin_look_test.moc"
