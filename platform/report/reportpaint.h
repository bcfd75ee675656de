#pragma once
// Drawing the parts of a template in twips: a control, the detail grid's
// title row and one of its rows. The printed document and the designer's
// canvas both draw through these, so the designer shows what prints.
#include "platform/report/template.h"

#include <QFont>
#include <QStringList>
#include <QVector>

class QPainter;

namespace qz::report {

// The font at its size in twips; families that this computer lacks fall
// back to the Noto CJK fonts, so Chinese always has glyphs.
QFont printFont(const Font& font);
// The text a field or system box shows for a value: its pattern with "%1"
// replaced, or the pattern followed by the value.
QString boxText(const Control& control, const QString& value);
// Paints a control whose top-left corner of its section lies at origin;
// shown is what a text-carrying control prints.
void paintControl(QPainter& p, const Control& control, const QPointF& origin, const QString& shown);

// Left edges of the grid's columns from x, the right edge last, each width
// times scale.
QVector<double> columnEdges(const DetailGrid& grid, double x, double scale = 1);
void paintGridTitles(QPainter& p, const DetailGrid& grid, const QVector<double>& edges, double y, bool ruled);
void paintGridRow(QPainter& p, const DetailGrid& grid, const QVector<double>& edges, double y, const QStringList& texts,
                  bool ruled);

} // namespace qz::report
