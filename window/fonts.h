// The window's fonts: families with the designed widths, and sizes fitted to the controls.
#pragma once

#include <QFont>
#include <QStringList>

class QWidget;

namespace appearance {

enum class Weight { Regular, Bold, Italic };

QFont sansSerif(double points, Weight weight);
QFont dialogFont();
// `font`, or as little smaller as needed for every one of `texts` to show whole in `widget`.
QFont fitting(QFont font, const QStringList &texts, const QWidget *widget);

} // namespace appearance
