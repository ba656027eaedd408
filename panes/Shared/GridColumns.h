#pragma once

#include <QRect>
#include <QSize>

#include <vector>

namespace peliko {

// The space between two columns of a grid when a column names none.
inline constexpr int kDefaultGridSpacing = 8;

// A column of fixed width in a row of a grid, and the space after it.
struct GridColumn {
    int width;
    int spacing = kDefaultGridSpacing;
    Qt::Alignment alignment = Qt::AlignHCenter;
};

// The frames of one row's cells: the columns side by side, centred across
// `row`; each cell's content, of its own size, aligned in its column as the
// column says (a content wider than a centred column reaches out on both
// sides) and centred vertically in the row.
std::vector<QRect> gridCellFrames(const std::vector<GridColumn>& columns, const std::vector<QSize>& contents,
                                  const QRect& row);

} // namespace peliko
