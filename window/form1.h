// Convertir's one window: a value box, a category list with its direction options, the
// result, and a banner. Picking a category copies its row into the hidden list CCU, whose
// selection change rebuilds the options from Textos; checking an option, or leaving the
// value box while one is checked, converts through the core's rule into R.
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
    void paintControls();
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
    void showResult(const QString &text, const QString &fullText);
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
