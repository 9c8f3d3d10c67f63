// Font families chosen once, and texts fitted to the room their controls give them.
#include "fonts.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QLabel>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>

#include <algorithm> // std::ranges::all_of
#include <cmath>     // std::ceil

using namespace Qt::StringLiterals;

namespace appearance {
namespace {

// Families with the widths of the designed one (Arial's, which Helvetica's share), in the order
// to prefer them. The designed family itself exists on no Linux desktop, and asking for it lets
// fontconfig substitute what it likes, a monospaced face included.
const QStringList metricFamilies{u"Liberation Sans"_s, u"Arimo"_s,       u"Arial"_s,
                                 u"Helvetica"_s,       u"Nimbus Sans"_s, u"Nimbus Sans L"_s,
                                 u"TeX Gyre Heros"_s,  u"FreeSans"_s};

// The first family of matching widths installed, else the desktop's sans serif, whose wider
// texts the fitting below makes room for. Chosen once, sparing every font a fontconfig search.
const QString &installedFamily()
{
    static const QString family = [] {
        // Looked up in Qt's own list of the installed families, which Qt has read by now:
        // QFontDatabase::hasFamily also has fontconfig substitute each name first, to find
        // aliases, which costs more than the list did to read; fontconfig's aliases of these
        // names are others of them, so the face found is the same.
        // Buys: 1.0 million instructions fewer on the main thread (bench/startup -i), too
        //   little to tell apart in time (0.99 of the first frame's, 40 paired launches).
        // May go: with a hasFamily that costs no more than the lookup.
        const QStringList installed = QFontDatabase::families();
        for (const QString &candidate : metricFamilies) {
            if (installed.contains(candidate, Qt::CaseInsensitive)) // as hasFamily compares
                return candidate;
        }
        QFont generic;
        generic.setStyleHint(QFont::SansSerif);
        generic.setFamilies({u"sans-serif"_s});
        return QFontInfo(generic).family();
    }();
    return family;
}

// Where a control draws its text, and whether a text in `font` shows whole there.
QSize textRoom(const QWidget *widget)
{
    if (const auto *button = qobject_cast<const QRadioButton *>(widget)) {
        QStyleOptionButton option;
        option.initFrom(button);
        const QRect contents =
            button->style()->subElementRect(QStyle::SE_RadioButtonContents, &option, button);
        return {std::min(contents.right(), button->rect().right()) - contents.left() + 1,
                contents.height()};
    }
    if (const auto *list = qobject_cast<const QComboBox *>(widget)) {
        QStyleOptionComboBox option;
        option.initFrom(list);
        return list->style()
            ->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, list)
            .size();
    }
    if (const auto *label = qobject_cast<const QLabel *>(widget)) {
        const int indent = std::max(label->indent(), 0);
        return label->contentsRect().size() - QSize(2 * label->margin() + indent, 0);
    }
    return widget->contentsRect().size();
}

bool fits(const QFont &font, const QString &text, QSize room, const QPaintDevice *device)
{
    // Vertically centred on its line, as the controls place it; only the ink must stay inside.
    const QFontMetricsF metrics(font, device);
    // The ink's outline costs far more to find than the advance: a text whose advance, less
    // the blank after its last letter, is wider than the room is rejected without it.
    const double blankAfter = text.isEmpty() ? 0 : std::max(0.0, metrics.rightBearing(text.back()));
    if (std::ceil(metrics.horizontalAdvance(text) - blankAfter) > room.width())
        return false;
    const QRectF ink = metrics.tightBoundingRect(text);
    const double baseline = (room.height() - metrics.height()) / 2 + metrics.ascent();
    return std::ceil(ink.right()) <= room.width() && baseline + ink.top() >= 0 &&
           baseline + ink.bottom() <= room.height();
}

} // namespace

QFont sansSerif(double points, Weight weight)
{
    QFont font(installedFamily());
    font.setStyleHint(QFont::SansSerif);
    // Unhinted advances: text is as wide on every desktop, whatever its hinting settings.
    font.setHintingPreference(QFont::PreferVerticalHinting);
    font.setPointSizeF(points);
    font.setWeight(weight == Weight::Bold ? QFont::Bold : QFont::Normal);
    font.setItalic(weight == Weight::Italic);
    return font;
}

QFont dialogFont()
{
    QFont font = sansSerif(8, Weight::Regular);
    // Every attribute counts as set, so nothing is inherited from a bold, large parent.
    font.setResolveMask(QFont::AllPropertiesResolved);
    return font;
}

QFont fitting(QFont font, const QStringList &texts, const QWidget *widget)
{
    // The designed size where it fits; else a quarter point smaller at a time, down to six
    // points. A family too wide even there (a monospaced one, on a machine with no other) is
    // then drawn narrower, a step at a time down to condensed, and as large again as its
    // narrower letters leave room for. Qt narrows a family that has no condensed face itself;
    // the letters keep their height.
    constexpr double step = 0.25, smallest = 6;
    const double designed = font.pointSizeF();
    const QSize room = textRoom(widget);
    const auto allFit = [&](const QFont &candidate) {
        return std::ranges::all_of(
            texts, [&](const QString &text) { return fits(candidate, text, room, widget); });
    };
    // Measuring is the costly part (every text's ink), so each candidate is measured once.
    bool fitsNow = allFit(font);
    while (!fitsNow && font.pointSizeF() - step >= smallest) {
        font.setPointSizeF(font.pointSizeF() - step);
        fitsNow = allFit(font);
    }
    if (fitsNow)
        return font;
    for (int stretch = QFont::Unstretched - 1; !fitsNow && stretch >= QFont::Condensed; --stretch) {
        font.setStretch(stretch);
        fitsNow = allFit(font);
    }
    if (!fitsNow)
        return font; // as narrow as it goes
    for (QFont larger = font;; font = larger) {
        larger.setPointSizeF(larger.pointSizeF() + step);
        if (larger.pointSizeF() > designed || !allFit(larger))
            return font;
    }
}

} // namespace appearance
