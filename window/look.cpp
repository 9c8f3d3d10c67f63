// How the window's controls look: each one's colours and font, fitted to its texts, and the
// pictures for the screen the window is on.
#include "form1.h"

#include "fonts.h"
#include "palette.h"
#include "pictures.h"
#include "widget_look.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include <utility> // std::exchange

using namespace Qt::StringLiterals;

void Form1::setControlsLook()
{
    using namespace appearance;
    // Each text in a fixed box keeps its designed size unless the installed fonts are wider.
    QStringList categoryTexts;
    for (const convertir::Category &category : convertir::categories())
        categoryTexts << QString::fromUtf8(category.text.data(), qsizetype(category.text.size()));
    setLook(this, {.back = lightYellow});
    setLook(Valor, {.fore = navy, .font = sansSerif(12, Weight::Bold)});
    Valor->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    const QString frameCaption = u"Unidad de"_s;
    setLook(Frame1, {.back = lightYellow,
                     .fore = blue,
                     .font = sansSerif(12, Weight::Bold),
                     .texts = {frameCaption}});
    Frame1->setTitle(frameCaption);
    setLook(CCU, {.font = sansSerif(12, Weight::Bold)});
    for (QRadioButton *option : OPUni) // fitted to their captions when first shown
        setLook(option, {.back = lightYellow, .fore = blue, .font = dialogFont()});
    setLook(CUni, {.fore = navy, .font = sansSerif(12, Weight::Bold), .texts = categoryTexts});
    for (QLabel *label : {Label3, Label2, Label1}) {
        const bool credit = label == Label3;
        setLook(label,
                {.back = lightYellow,
                 .fore = credit ? red : blue,
                 .font = credit ? sansSerif(8.25, Weight::Italic) : sansSerif(9.75, Weight::Bold),
                 .texts = {label->text()}});
    }
    setLook(R, {.back = resultBack, .fore = darkOrange, .font = sansSerif(12, Weight::Bold)});
    R->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    R->setIndent(resultIndent);
}

void Form1::showPictures()
{
    shownRatio = devicePixelRatio();
    const pictures::Pictures &pictures = pictures::forScreen(Image1->size(), shownRatio);
    setWindowIcon(pictures.icon);
    Image1->setPixmap(pictures.banner);
}

void Form1::followScreen()
{
    // The banner's picture and the fitted fonts are made for one ratio of device pixels to
    // pixels; a window moved to another screen, or whose screen changed its ratio, needs its own.
    if (shownRatio == 0 || devicePixelRatio() == shownRatio) // 0: the constructor shows them
        return;
    setControlsLook();
    optionFontFitted = false;
    if (CCU->currentIndex() >= 0) // the options show, in the font fitted to the old ratio
        fitOptionFont();
    showPictures();
}

void Form1::fitOptionFont()
{
    // Once, on the first pick: the options stay hidden until then, and measuring all 24
    // captions is the costliest part of the look, which the first frame need not wait for.
    if (std::exchange(optionFontFitted, true))
        return;
    QStringList captions;
    for (int category = 0; category < convertir::categoryCount; ++category) {
        for (int direction = 0; direction < convertir::directionCount; ++direction) {
            if (convertir::listed(category, direction))
                captions << QString::fromStdString(grids.Textos[category][direction]);
        }
    }
    // One font for the six options, fitted to the room of the lower, shorter rows: every
    // caption shows whole in every row, and the rows look alike.
    const QFont font = appearance::fitting(OPUni[1]->font(), captions, OPUni[1]);
    for (QRadioButton *option : OPUni)
        option->setFont(font);
}
