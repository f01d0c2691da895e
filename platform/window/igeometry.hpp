// The class library's points, sizes and rectangles: origin at the lower left, y upwards.
#pragma once
#include "platform/window/pmwin.hpp"

class IPoint {
public:
    constexpr IPoint(long x = 0, long y = 0) : x_(x), y_(y) {}
    constexpr long x() const { return x_; }
    constexpr long y() const { return y_; }
    IPoint& setX(long x)
    {
        x_ = x;
        return *this;
    }
    IPoint& setY(long y)
    {
        y_ = y;
        return *this;
    }
    POINTL asPOINTL() const { return POINTL{LONG(x_), LONG(y_)}; }
    friend constexpr IPoint operator+(IPoint a, IPoint b) { return IPoint(a.x_ + b.x_, a.y_ + b.y_); }
    friend constexpr IPoint operator-(IPoint a, IPoint b) { return IPoint(a.x_ - b.x_, a.y_ - b.y_); }
    friend constexpr bool operator==(IPoint, IPoint) = default;

private:
    long x_, y_;
};

class ISize {
public:
    constexpr ISize(long width = 0, long height = 0) : width_(width), height_(height) {}
    constexpr long width() const { return width_; }
    constexpr long height() const { return height_; }
    friend constexpr bool operator==(ISize, ISize) = default;

private:
    long width_, height_;
};

// A rectangle from its lower-left corner (minX, minY) to its upper right (maxX, maxY), upper
// right exclusive: width = maxX - minX. Corners given in any order are sorted.
class IRectangle {
public:
    constexpr IRectangle() = default;
    constexpr IRectangle(long minX, long minY, long maxX, long maxY)
        : minX_(minX < maxX ? minX : maxX),
          minY_(minY < maxY ? minY : maxY),
          maxX_(minX < maxX ? maxX : minX),
          maxY_(minY < maxY ? maxY : minY)
    {
    }
    constexpr IRectangle(IPoint origin, ISize size)
        : IRectangle(origin.x(), origin.y(), origin.x() + size.width(), origin.y() + size.height())
    {
    }
    constexpr IRectangle(IPoint a, IPoint b) : IRectangle(a.x(), a.y(), b.x(), b.y()) {}
    explicit constexpr IRectangle(const RECTL& r) : IRectangle(r.xLeft, r.yBottom, r.xRight, r.yTop) {}

    constexpr long minX() const { return minX_; }
    constexpr long minY() const { return minY_; }
    constexpr long maxX() const { return maxX_; }
    constexpr long maxY() const { return maxY_; }
    constexpr long left() const { return minX_; }
    constexpr long bottom() const { return minY_; }
    constexpr long right() const { return maxX_; }
    constexpr long top() const { return maxY_; }
    constexpr long width() const { return maxX_ - minX_; }
    constexpr long height() const { return maxY_ - minY_; }
    constexpr IPoint minXMinY() const { return IPoint(minX_, minY_); }
    constexpr IPoint bottomLeft() const { return minXMinY(); }
    constexpr IPoint center() const { return IPoint((minX_ + maxX_) / 2, (minY_ + maxY_) / 2); }
    constexpr ISize size() const { return ISize(width(), height()); }
    constexpr bool isEmpty() const { return width() == 0 || height() == 0; }
    constexpr bool contains(IPoint p) const
    {
        return p.x() >= minX_ && p.x() < maxX_ && p.y() >= minY_ && p.y() < maxY_;
    }
    RECTL asRECTL() const { return RECTL{LONG(minX_), LONG(minY_), LONG(maxX_), LONG(maxY_)}; }
    friend constexpr bool operator==(const IRectangle&, const IRectangle&) = default;

private:
    long minX_ = 0, minY_ = 0, maxX_ = 0, maxY_ = 0;
};

// Where a pop-up (a menu, a drop-down list) of `size` opens next to `anchor`, on a screen of
// `screen` (desktop coordinates): below the anchor, else above it, else at the screen's bottom;
// left-aligned with it, moved left as far as the screen's right edge asks.
constexpr IRectangle popUpRect(const IRectangle& anchor, ISize size, ISize screen)
{
    long y = anchor.minY() - size.height();
    if (y < 0) y = anchor.maxY() + size.height() <= screen.height() ? anchor.maxY() : 0;
    long x = anchor.minX() + size.width() > screen.width() ? screen.width() - size.width() : anchor.minX();
    return IRectangle(IPoint(x < 0 ? 0 : x, y), size);
}
