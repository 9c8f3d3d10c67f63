// Where each control sits: the one place twips become pixels, and the window's boxes placed.
#include "layout.h"

#include "form1.h"

#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScreen>

#include <algorithm> // std::find

namespace layout {

// A twip is 1/1440 inch as a point is 1/72, both at the logical resolution the fonts are drawn
// at: 15 twips to a pixel at 96 dpi. With larger text and Qt's scaling off (Xft.dpi or
// QT_FONT_DPI above 96, or what a rounded scale leaves over) the boxes grow with the texts, as
// do the style's indicators and frames, which Qt sizes by that resolution too. Fonts sized in
// pixels would keep the layout and shrink the text the user asked to be large, and leave those
// indicators too big for their rows.
int pixels(double twips, int dpi)
{
    return qRound(twips * dpi / 1440.0);
}

QRect pixels(const Twips &box, int dpi)
{
    return {pixels(box.left, dpi), pixels(box.top, dpi), pixels(box.width, dpi),
            pixels(box.height, dpi)};
}

} // namespace layout

QSize Form1::imageSize()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return layout::pixels(layout::imageBox, screen ? qRound(screen->logicalDotsPerInchY()) : 96)
        .size();
}

void Form1::placeControls()
{
    // Fixed positions: resizing the window leaves every control where it is.
    using namespace layout;
    const int dpi = logicalDpiY();
    resize(pixels(clientWidth, dpi), pixels(clientHeight, dpi));
    Valor->setGeometry(pixels(valorBox, dpi));
    Frame1->setGeometry(pixels(frameBox, dpi));
    CCU->setGeometry(pixels(ccuBox, dpi));
    for (int index = 0; index < convertir::directionCount; ++index)
        OPUni[index]->setGeometry(pixels(optionBox(index), dpi));
    CUni->setGeometry(pixels(cuniBox, dpi));
    Label3->setGeometry(pixels(label3Box, dpi));
    Image1->setGeometry(pixels(imageBox, dpi));
    Label2->setGeometry(pixels(label2Box, dpi));
    Label1->setGeometry(pixels(label1Box, dpi));
    R->setGeometry(pixels(resultBox, dpi));
    // Neighbours overlap slightly: a label lies beneath the box it touches, whose border and
    // focus line show whole; the options' order follows.
    Label1->stackUnder(Valor);
    Label2->stackUnder(R);
    stackOptions(nullptr);
}

void Form1::stackOptions(QRadioButton *focused)
{
    // Each option above the one before, so its circle shows whole, and the focused one above
    // the one after it too, so its focus line does. Screen readers list them by their place
    // instead (accessibility.cpp), so the order they are read in does not move with the focus.
    for (int index = convertir::directionCount - 2; index >= 0; --index)
        OPUni[index]->stackUnder(OPUni[index + 1]);
    const auto option = std::find(OPUni.begin(), OPUni.end(), focused);
    if (option != OPUni.end() && option + 1 != OPUni.end())
        option[1]->stackUnder(*option);
}
