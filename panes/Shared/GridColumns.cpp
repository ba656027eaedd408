/*
 * Places one row of cells, centring the columns as a block in the row and then each content in its
 * column.
 */
#include "GridColumns.h"

#include <cmath>

namespace peliko {

std::vector<QRect> gridCellFrames(const std::vector<GridColumn>& columns, const std::vector<QSize>& contents,
                                  const QRect& row) {
    double total = 0;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        // The last column's spacing is left out: widths 100 and 50 with a spacing of 10 total 160,
        // so in a row 200 wide they start at 20 and 130.
        total += columns[i].width + (i + 1 < columns.size() ? columns[i].spacing : 0);
    }
    double left = row.x() + (row.width() - total) / 2.0;
    std::vector<QRect> frames;
    // Extra contents get no frame. With fewer contents than columns the result is shorter, but the
    // block is still centred by all columns.
    for (std::size_t i = 0; i < columns.size() && i < contents.size(); ++i) {
        const GridColumn& column = columns[i];
        const QSize content = contents[i];
        double x = left + (column.width - content.width()) / 2.0;
        if (column.alignment & Qt::AlignLeading) {
            x = left;
        } else if (column.alignment & Qt::AlignTrailing) {
            x = left + column.width - content.width();
        }
        const double y = row.y() + (row.height() - content.height()) / 2.0;
        frames.emplace_back(static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)), content.width(),
                            content.height());
        left += column.width + column.spacing;
    }
    return frames;
}

} // namespace peliko
