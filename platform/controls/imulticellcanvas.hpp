// The class library's multi-cell canvas: lays its child windows out in a grid of 1-based columns
// (left to right) and rows (top to bottom).
//
// Sizes: a column is as wide as its own width (setColumnWidth) or, without one, the class-wide
// default cell width, and at least as wide as the minimum width of each child in it alone; a
// child spanning several columns widens its expandable columns (else its last one) by what they
// lack together. Rows likewise with heights. The canvas's minimum size is the sum of its
// columns by the sum of its rows; room beyond that goes in equal parts to the expandable
// columns and rows. Every child is sized to its cell (the cells it spans).
//
// Traps:
// - The default cell size is one value for the whole class (setDefaultCell), read whenever a
//   layout runs: set it before building a canvas that relies on it.
// - A child's minimum size is read when the layout runs: after changing what a child shows,
//   call layout() (adding children and setting sizes does so itself).
#pragma once
#include <map>
#include <vector>

#include "platform/controls/icanvas.hpp"

class IMultiCellCanvas : public ICanvas {
public:
    IMultiCellCanvas(ULONG id, IWindow* parent, IWindow* owner, const IRectangle& rect = IRectangle(),
                     ULONG style = classDefaultStyle);

    IMultiCellCanvas& addToCell(IWindow* window, unsigned long column, unsigned long row, unsigned long columnSpan = 1,
                                unsigned long rowSpan = 1);
    IMultiCellCanvas& removeFromCell(IWindow* window);
    IMultiCellCanvas& setColumnWidth(unsigned long column, long width, bool expandable = false);
    IMultiCellCanvas& setRowHeight(unsigned long row, long height, bool expandable = false);
    long columnWidth(unsigned long column) const;  // the own width, else the default cell width
    long rowHeight(unsigned long row) const;
    bool isColumnExpandable(unsigned long column) const;
    bool isRowExpandable(unsigned long row) const;

    static void setDefaultCell(const ISize& size);
    static ISize defaultCell();

    // Places and sizes the children for the canvas's current size.
    IMultiCellCanvas& layout();
    // The rectangle of a cell range in the canvas's coordinates, for its current size.
    IRectangle cellRect(unsigned long column, unsigned long row, unsigned long columnSpan = 1,
                        unsigned long rowSpan = 1) const;

protected:
    ISize calcMinimumSize() const override;
    MRESULT defaultProcedure(IEvent& event) override;

private:
    struct Child {
        IWindow* window;
        unsigned long column, row, columnSpan, rowSpan;
    };
    struct Line {
        long size = -1;  // -1: none of its own
        bool expandable = false;
    };
    // Sizes of columns (or rows) 1..n, before (extra = 0) or after sharing out extra room.
    std::vector<long> sizes(bool columns, long extra) const;
    std::vector<Child> liveChildren() const;

    std::vector<Child> children_;
    std::map<unsigned long, Line> columns_, rows_;
};
