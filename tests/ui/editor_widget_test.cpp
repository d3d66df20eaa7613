// The painted editor on its own, read back from the pixels its window holds after the partial
// repaints that Qt asks for when only some rows changed.

#include "editor/editor_helpers.h"
#include "ui/editor_widget.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QWindow>

namespace corvid {
namespace {

// What the window shows now: its backing store as painted, not a fresh rendering.
QImage Shown(QWidget& widget) {
    return widget.screen()->grabWindow(widget.winId()).toImage();
}

bool IsDiagramRed(const QColor& pixel) {
    return pixel.red() > 200 && pixel.green() < 60 && pixel.blue() < 60;
}

// Whether the image's pixel row y is diagram red all the way from x1 to x2.
bool RedAlong(const QImage& image, int y, int x1, int x2) {
    for (int x = x1; x <= x2; ++x)
        if (!IsDiagramRed(image.pixelColor(x, y)))
            return false;
    return true;
}

// The brackets of "f((a)(b))" reach into the rows above and below the caret line: the outer
// pair 8 pixels above it, the second inner pair 8 pixels below its bottom. Repainting those
// rows alone, as the caret's blink or an edit next to the line does, must leave them drawn.
TEST(EditorWidget, TheParenthesisDiagramSurvivesARepaintOfTheRowsAroundIt) {
    TEditorWidget widget;
    TTextEditor& engine = widget.Engine();
    engine.Helpers.Add(new TTextEditorParenthesisDiagramHelper(engine));
    TTextEditorFile file(TUndoMode::WithUndo);
    file.LoadFromText("x\nf((a)(b))\ny\n");
    engine.SetFile(&file);
    widget.resize(400, 200);
    widget.show();
    engine.MoveCaret(1, 0);
    QApplication::processEvents();

    const int lineHeight = engine.Geometry().LineHeight;
    ASSERT_GT(lineHeight, 8);
    const int halfCell = engine.Geometry().CharWidth / 2;
    const int caretRowY = engine.RowY(1);
    const struct {
        const char* what;
        int y;
        int openColumn;
        int closeColumn;
    } brackets[] = {
        {"the outer pair, above", caretRowY - 8, 1, 8},
        {"the second inner pair, below", caretRowY + lineHeight + 8, 5, 7},
    };
    const auto check = [&](const char* when) {
        const QImage image = Shown(widget);
        for (const auto& bracket : brackets)
            EXPECT_TRUE(RedAlong(image, bracket.y, engine.ColumnX(bracket.openColumn) + halfCell,
                                 engine.ColumnX(bracket.closeColumn) + halfCell))
                << bracket.what << ", " << when;
    };
    check("painted whole");
    widget.repaint(0, engine.RowY(0), widget.width(), lineHeight);
    widget.repaint(0, engine.RowY(2), widget.width(), lineHeight);
    check("after the rows around the caret line were painted again");
    engine.SetFile(nullptr);
}

} // namespace
} // namespace corvid
