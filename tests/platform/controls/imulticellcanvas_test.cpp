// The multi-cell canvas's layout: fixed and expandable columns and rows, spans, the class-wide
// default cell size and the minimum size it reports.
#include "platform/controls/imulticellcanvas.hpp"
#include "platform/controls/istatictext.hpp"
#include "tests/platform/controls/control_fixture.hpp"

namespace {

using MultiCell = ControlTest;

// A child with a fixed minimum size.
struct Block {
    Block(IWindow* parent, ISize minimum) : text(0, parent, parent) { text.setMinimumSize(minimum); }
    IStaticText text;
};

TEST_F(MultiCell, CellsFollowTheirWidthsHeightsAndSpans)
{
    IMultiCellCanvas::setDefaultCell(ISize(4, 4));
    IMultiCellCanvas canvas(5555, top.get(), top.get());
    Block wide(&canvas, ISize(50, 20)), small(&canvas, ISize(10, 8)), spanning(&canvas, ISize(80, 12));
    canvas.addToCell(&wide.text, 2, 2);
    canvas.addToCell(&small.text, 4, 2);
    canvas.addToCell(&spanning.text, 2, 4, 3, 1);  // columns 2 to 4
    canvas.setColumnWidth(3, 5);
    canvas.setColumnWidth(5, 1, true);
    canvas.setRowHeight(5, 1, true);

    // Columns: 4 (default), 50, 5, 10 + the 15 that the span lacks (its last column), 1.
    // Rows: 4, 20, 4, 12, 1.
    EXPECT_EQ(canvas.minimumSize(), ISize(4 + 50 + 5 + 25 + 1, 4 + 20 + 4 + 12 + 1));
    canvas.sizeTo(ISize(185, 141));  // 100 and 100 more than the minimum, all to column 5 and row 5
    struct Case {
        IStaticText* child;
        IRectangle rect;
    } cases[] = {
        {&wide.text, IRectangle(IPoint(4, 141 - 24), ISize(50, 20))},
        {&small.text, IRectangle(IPoint(59, 141 - 24), ISize(25, 20))},
        {&spanning.text, IRectangle(IPoint(4, 141 - 40), ISize(80, 12))},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.child->rect(), c.rect) << c.child->rect().minX() << "," << c.child->rect().minY();
    EXPECT_EQ(canvas.cellRect(5, 5), IRectangle(IPoint(84, 0), ISize(101, 101)));
}

TEST_F(MultiCell, ExpandableColumnsShareTheRoomAndTheDefaultCellIsClassWide)
{
    IMultiCellCanvas::setDefaultCell(ISize(10, 6));
    IMultiCellCanvas row(1, top.get(), top.get());
    Block list(&row, ISize(0, 20)), button(&row, ISize(22, 20));
    row.addToCell(&list.text, 1, 1);
    row.addToCell(&button.text, 2, 1);
    row.setColumnWidth(1, 1, true);
    EXPECT_EQ(row.minimumSize(), ISize(1 + 22, 20));
    row.sizeTo(ISize(240, 20));
    EXPECT_EQ(list.text.rect(), IRectangle(0, 0, 218, 20));
    EXPECT_EQ(button.text.rect(), IRectangle(218, 0, 240, 20));

    IMultiCellCanvas other(2, top.get(), top.get());
    other.setRowHeight(3, IMultiCellCanvas::defaultCell().height());
    EXPECT_EQ(other.minimumSize(), ISize(0, 6 + 6 + 6));  // rows 1 and 2 take the default too
    IMultiCellCanvas::setDefaultCell(ISize(4, 4));
    EXPECT_EQ(other.minimumSize(), ISize(0, 4 + 4 + 6));
    EXPECT_THROW(other.addToCell(&list.text, 0, 1), IInvalidParameter);
}

}  // namespace
