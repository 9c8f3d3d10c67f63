// The converter window: its controls, its start-up, and its event handlers. Where each control
// sits is in layout.cpp, how each looks in look.cpp, the menus it adds to Qt's in menus.cpp.
#include "form1.h"

#include "accessibility.h"
#include "fonts.h"
#include "placement.h"
#include "spoken.h"
#include "widget_look.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QShortcut>
#include <QWindow>

#include <algorithm> // std::clamp, std::find
#include <cmath>     // std::lround
#include <string_view>

using namespace Qt::StringLiterals;

namespace {

constexpr int escapeKey = 27;

QString fromUtf8(std::string_view text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

int keyAscii(const QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape)
        return escapeKey;
    return event->text().isEmpty() ? 0 : event->text().front().unicode();
}

} // namespace

Form1::Form1(QWidget *parent) : QWidget(parent)
{
    createControls();
    placeControls(); // before the look: texts are fitted to the room of the boxes placed here
    setControlsLook();
    orderFocus();
    describeForAssistiveTechnology();
    Form_Load();     // after placing: the window is centred by its size
    connectEvents(); // after Form_Load: filling the lists there must run no handler
    showPictures();  // after Form_Load: on X11 its native window knows its screen's ratio
}

void Form1::createControls()
{
    setObjectName(u"Form1"_s);
    setWindowTitle(u"Convertir"_s);

    Valor = appearance::lineEditIn(appearance::sansSerif(12, appearance::Weight::Bold), this);
    Valor->setMaxLength(valorMaxLength);
    Frame1 = new QGroupBox(this); // captioned once it has its font, as Qt measures it at once
    CCU = new QComboBox(Frame1);
    CCU->setVisible(false); // it only counts directions; the user never sees it
    for (int index = convertir::directionCount - 1; index >= 0; --index) {
        OPUni[index] = new QRadioButton(u"Option1"_s, Frame1);
        OPUni[index]->setObjectName(u"OPUni_%1"_s.arg(index));
        OPUni[index]->setVisible(false);
    }
    CUni = new QComboBox(Frame1); // not editable: typing cannot leave it without a category
    Label3 = new QLabel(u"Made by: the Convertir developers"_s, this);
    Image1 = new QLabel(this);
    Image1->setScaledContents(true);
    Label2 = new QLabel(u"Resultado de la Conversión"_s, this);
    Label1 = new QLabel(u"Valor a Convertir"_s, this);
    R = new QLabel(this);
    // A one-pixel sunken border: a plain one would take the text's orange.
    R->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    R->setLineWidth(1);
    R->setTextInteractionFlags(Qt::TextSelectableByMouse); // copy, but no tab stop
    // A menu of the program's own: Qt 6.4's selectable label has none, and 6.8's (checked on
    // 6.8.2) copies only the text shown, where a shortened result's copy is the whole one.
    R->setContextMenuPolicy(Qt::CustomContextMenu);

    Valor->setObjectName(u"Valor"_s);
    Frame1->setObjectName(u"Frame1"_s);
    CCU->setObjectName(u"CCU"_s);
    CUni->setObjectName(u"CUni"_s);
    Label3->setObjectName(u"Label3"_s);
    Image1->setObjectName(u"Image1"_s);
    Label2->setObjectName(u"Label2"_s);
    Label1->setObjectName(u"Label1"_s);
    R->setObjectName(u"R"_s);
}

void Form1::orderFocus()
{
    // Labels, the frame and the image take no focus, so the chain is value, list, options.
    QWidget::setTabOrder(Valor, CUni);
    QWidget::setTabOrder(CUni, OPUni.front());
    for (int index = 1; index < convertir::directionCount; ++index)
        QWidget::setTabOrder(OPUni[index - 1], OPUni[index]);
    CCU->setFocusPolicy(Qt::NoFocus);
    Valor->setFocus(); // the window opens ready for a value
}

void Form1::describeForAssistiveTechnology()
{
    accessibility::keepOut(CCU); // a screen reader would list it and its counts as a second list
    Label1->setBuddy(Valor);
    // R's name is the result in words (showResult); its caption describes it.
    accessibility::markStatus(R);
    accessibility::speakClosedListPicks(CUni, R);
    R->setAccessibleDescription(Label2->text());
    Image1->setAccessibleName(u"Avión sobre el horizonte"_s);
    Image1->setAccessibleDescription(u"Ilustración decorativa"_s);
}

void Form1::connectEvents()
{
    connect(CUni, &QComboBox::activated, this, &Form1::CUni_Click);
    connect(CCU, &QComboBox::currentIndexChanged, this, &Form1::CCU_Click);
    connect(R, &QLabel::customContextMenuRequested, this, &Form1::R_ContextMenu);
    for (int index = 0; index < convertir::directionCount; ++index) {
        connect(OPUni[index], &QRadioButton::toggled, this, [this, index](bool checked) {
            if (checked)
                OPUni_Click(index);
        });
        OPUni[index]->installEventFilter(this);
    }
    Valor->installEventFilter(this);
    CUni->installEventFilter(this);
    // The other key for a context menu on GNOME and KDE; Qt's platforms know only the Menu key.
    auto *menuKey = new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F10), this);
    connect(menuKey, &QShortcut::activated, this, &Form1::openFocusedMenu);
}

bool Form1::event(QEvent *event)
{
    // The native window's screen is followed once it exists; from Qt 6.6 a ratio change on the
    // same screen has an event of its own.
    if (QWindow *window = windowHandle(); window && event->type() == QEvent::WinIdChange)
        connect(window, &QWindow::screenChanged, this, &Form1::followScreen, Qt::UniqueConnection);
#if QT_VERSION >= QT_VERSION_CHECK(6, 6, 0)
    if (event->type() == QEvent::DevicePixelRatioChange)
        followScreen();
#endif
    return QWidget::event(event);
}

bool Form1::eventFilter(QObject *watched, QEvent *event)
{
    const auto option = std::find(OPUni.begin(), OPUni.end(), watched);
    const bool isOption = option != OPUni.end();
    switch (event->type()) {
    case QEvent::KeyPress: {
        const auto *key = static_cast<QKeyEvent *>(event);
        const int KeyAscii = keyAscii(key);
        if (watched == Valor)
            Valor_KeyPress(KeyAscii);
        else if (watched == CUni)
            CUni_KeyPress(KeyAscii);
        else if (isOption) {
            const int Index = int(option - OPUni.begin());
            OPUni_KeyPress(Index, KeyAscii);
            if (OPUni_KeyDown(Index, key->key()))
                return true;
        }
        break;
    }
    case QEvent::FocusIn:
        if (isOption)
            stackOptions(*option);
        break;
    case QEvent::FocusOut:
        if (isOption)
            stackOptions(nullptr);
        // A popup opening or another window taking over is not the user leaving the box.
        if (const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
            watched == Valor && reason != Qt::PopupFocusReason &&
            reason != Qt::ActiveWindowFocusReason)
            Valor_LostFocus();
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void Form1::keyPressEvent(QKeyEvent *event)
{
    Form_KeyPress(keyAscii(event));
    QWidget::keyPressEvent(event);
}

void Form1::Form_Load()
{
    // Wayland lets no program place its window: there the compositor does, as it does for
    // every other. X11, XWayland included, takes the designed place.
    if (!QGuiApplication::platformName().startsWith("wayland"_L1)) {
        create(); // a native window tells its frame, where the platform knows it before mapping
        move(placement::windowPlace(*screen(), frameGeometry().size(), logicalDpiY()));
    }

    // Filling would select the first row of each list; nothing is picked until the user does.
    CUni->clear();
    CCU->clear();
    for (const convertir::Category &category : convertir::categories()) {
        CUni->addItem(fromUtf8(category.text));
        CCU->addItem(fromUtf8(category.highestDirection));
    }
    CUni->setCurrentIndex(-1);
    CCU->setCurrentIndex(-1);
    appearance::colourEntries(CUni);

    grids.build();
}

void Form1::Form_KeyPress(int KeyAscii)
{
    closeOnEscape(KeyAscii);
}

void Form1::Valor_KeyPress(int KeyAscii)
{
    closeOnEscape(KeyAscii);
}

void Form1::CUni_KeyPress(int KeyAscii)
{
    closeOnEscape(KeyAscii);
}

void Form1::OPUni_KeyPress(int Index, int KeyAscii)
{
    Q_UNUSED(Index);
    closeOnEscape(KeyAscii);
}

void Form1::CUni_Click()
{
    // Qt raises no change for the row CCU already has; a pick rebuilds the options all the same.
    const int row = CUni->currentIndex();
    if (CCU->currentIndex() == row)
        CCU_Click();
    else
        CCU->setCurrentIndex(row); // raises CCU_Click
    showResult({}, {}, {});
}

void Form1::CCU_Click()
{
    for (QRadioButton *option : OPUni) {
        uncheck(option);
        option->setVisible(false);
    }
    const int category = CCU->currentIndex();
    if (category < 0)
        return;
    fitOptionFont();
    for (int index = 0; index <= highestDirection(); ++index) {
        const std::string &caption = grids.Textos[category][index];
        OPUni[index]->setText(QString::fromStdString(caption));
        OPUni[index]->setAccessibleName(spoken::direction(caption)); // "a" where it shows "->"
        OPUni[index]->setVisible(true);
    }
    makeTabStop(0);
}

bool Form1::OPUni_KeyDown(int Index, int KeyCode)
{
    // The arrows move to the neighbouring option and check it, as on classic desktops; Qt
    // would only move the focus while no option is checked, which is always so after a pick.
    int step = 0;
    if (KeyCode == Qt::Key_Down || KeyCode == Qt::Key_Right)
        step = 1;
    else if (KeyCode == Qt::Key_Up || KeyCode == Qt::Key_Left)
        step = -1;
    const int next = Index + step;
    if (step == 0 || next < 0 || next >= convertir::directionCount || !OPUni[next]->isVisible())
        return step != 0;
    OPUni[next]->setFocus(Qt::OtherFocusReason);
    OPUni[next]->setChecked(true);
    return true;
}

void Form1::OPUni_Click(int Index)
{
    convertValue(Index);
}

void Form1::Valor_LostFocus()
{
    if (CCU->currentText().isEmpty())
        return;
    for (int index = 0; index <= highestDirection(); ++index) {
        if (OPUni[index]->isChecked())
            convertValue(index);
    }
}

void Form1::convertValue(int direction)
{
    const std::string entry = Valor->text().toStdString();
    const int category = CUni->currentIndex();
    const auto convert = [&](int digits) {
        return convertir::convert(entry, category, direction, grids.Factores, grids.Sufijos,
                                  digits);
    };

    const std::optional<std::string> full = convert(convertir::fullPrecision);
    if (!full) {
        showResult({}, {}, {});
        return;
    }
    // A long result loses digits rather than being cut off; the tooltip keeps all of them.
    const QString fullText = QString::fromStdString(*full);
    const int room = R->contentsRect().width() - R->indent();
    QString text = fullText;
    for (int digits = convertir::fullPrecision - 1;
         digits >= fewestDigits && R->fontMetrics().horizontalAdvance(text) > room; --digits)
        text = QString::fromStdString(convert(digits).value_or(std::string{}));
    showResult(text, fullText, spoken::result(*full, grids.Sufijos[category][direction]));
}

void Form1::showResult(const QString &text, const QString &fullText, const QString &said)
{
    const bool isNew = fullText != (R->toolTip().isEmpty() ? R->text() : R->toolTip());
    R->setText(text);
    R->setToolTip(text == fullText ? QString() : fullText);
    // R takes no focus, so a screen reader would not say a result unless told: each new one is
    // spoken once, and R's name is the same words for a reader's review.
    R->setAccessibleName(said);
    if (isNew && !said.isEmpty())
        accessibility::announce(R, said);
}

int Form1::highestDirection() const
{
    const long highest = std::lround(convertir::readNumber(CCU->currentText().toStdString()));
    return int(std::clamp(highest, 0L, long(convertir::directionCount - 1)));
}

void Form1::uncheck(QRadioButton *option)
{
    // An exclusive group refuses to uncheck its checked button; lift the rule for a moment.
    option->setAutoExclusive(false);
    option->setChecked(false);
    option->setAutoExclusive(true);
}

void Form1::makeTabStop(int index)
{
    // Tab enters an exclusive group at the button that last had the focus, which may now be
    // hidden; after a pick it enters at the first option.
    for (int other = 0; other < convertir::directionCount; ++other)
        OPUni[other]->setFocusPolicy(other == index ? Qt::StrongFocus : Qt::ClickFocus);
}

void Form1::closeOnEscape(int KeyAscii)
{
    if (KeyAscii == escapeKey)
        close();
}
