// Convertir's one window: a value box, a category list with its direction options, the
// result, and a banner. Picking a category copies its row into the hidden list CCU, whose
// selection change rebuilds the options from Textos; checking an option, or leaving the
// value box while one is checked, converts through the core's rule into R.
//
// The design's names, kept from it so that each handler reads as designed:
//   Form1          the window; Form_Load fills its lists and places it on the screen
//   Valor          the value box ("Valor a Convertir")
//   Frame1         the frame captioned "Unidad de" around the list and the options
//   CUni           the category list the user picks from
//   CCU            a hidden list parallel to CUni: each row holds, as text, its category's
//                  highest direction index, which says how many options show
//   OPUni          the six direction options; OPUni[Index] is direction Index of the category
//   R              the result label; Label2 is its caption, Label1 Valor's, Label3 the credit
//   Image1         the banner
//   Textos, Factores, Sufijos   the catalogue's captions, factors and unit suffixes, 8 by 6
//   Control_Event  a handler: CUni_Click, OPUni_Click, Valor_LostFocus, OPUni_KeyDown...
//   KeyAscii       a key press's character code (27 for Escape); Index an option's number
// Where things are: the boxes and the stacking in layout.cpp, the window's place on its screen
// in placement.cpp, the controls' colours and fonts in look.cpp, R's menu in menus.cpp, the
// other handlers in form1.cpp.
#pragma once

#include "conversion.h"

#include <QWidget>

#include <array>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;

class Form1 : public QWidget
{
    Q_OBJECT

public:
    explicit Form1(QWidget *parent = nullptr);
    // The banner's box on the screen the window opens on, known before the window exists, so
    // that its picture can be read while the application starts.
    static QSize imageSize();

    QLineEdit *Valor = nullptr;
    QGroupBox *Frame1 = nullptr;
    QComboBox *CCU = nullptr;
    std::array<QRadioButton *, convertir::directionCount> OPUni{};
    QComboBox *CUni = nullptr;
    QLabel *Label3 = nullptr;
    QLabel *Image1 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *R = nullptr;

    // Textos, Factores and Sufijos, built by Form_Load; the cells the catalogue leaves out
    // hold "" and 0.0, never leftovers.
    convertir::Grids grids;

    // The shortest number of significant digits R falls back to before a result fits.
    static constexpr int fewestDigits = 6;
    // Qt's own limit for a line edit, kept on purpose: a longer paste keeps its first
    // characters, and the box stays quick to edit.
    static constexpr int valorMaxLength = 32767;

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void createControls();
    void placeControls();
    void setControlsLook();
    void orderFocus();
    void describeForAssistiveTechnology();
    void connectEvents();
    void showPictures();
    void followScreen();

    void Form_Load();
    void Form_KeyPress(int KeyAscii);
    void Valor_KeyPress(int KeyAscii);
    void CUni_KeyPress(int KeyAscii);
    void OPUni_KeyPress(int Index, int KeyAscii);
    bool OPUni_KeyDown(int Index, int KeyCode);
    void CUni_Click();
    void CCU_Click();
    void OPUni_Click(int Index);
    void Valor_LostFocus();
    void R_ContextMenu(const QPoint &at);

    void convertValue(int direction);
    // text as shown, fullText with every digit, said as a screen reader speaks it.
    void showResult(const QString &text, const QString &fullText, const QString &said);
    int highestDirection() const;
    void uncheck(QRadioButton *option);
    void makeTabStop(int index);
    void stackOptions(QRadioButton *focused);
    void openFocusedMenu();
    void fitOptionFont();
    void closeOnEscape(int KeyAscii);

    bool optionFontFitted = false;
    qreal shownRatio = 0; // the device pixel ratio the pictures and fitted fonts are made for
};
