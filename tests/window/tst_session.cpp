// A long random session of the converter window: a seeded stream of user actions through
// QTest (category picks by mouse, arrow keys, wheel and type-ahead; options by mouse and keys;
// typing, erasing and huge pastes in the value box; focus moves by keys and mouse; Enter),
// with the window checked against the conversion core after every action.
//
// Every run prints its seed, and a failure the last actions before it. To replay a session
// exactly, give the seed back (in the build directory):
//     CONVERTIR_SESSION_SEED=<seed> QT_QPA_PLATFORM=offscreen tests/window/tst_session
// Any other number plays another session; CONVERTIR_SESSION_ACTIONS=<n> plays a longer one;
// CONVERTIR_SESSION_TRACE=1 prints every action as it is played (for a crash, which leaves
// no trail of its own). The same seed plays the same session offscreen and under Xvfb.
#include "conversion.h"
#include "form1.h"
#include "window_fixture.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QScreen>
#include <QSpontaneKeyEvent>
#include <QStyleHints>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QTest>
#include <QWheelEvent>

#include <array>
#include <charconv> // std::from_chars
#include <chrono>
#include <cmath>  // std::pow
#include <cstdio> // std::fprintf
#include <deque>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <span>
#include <thread> // std::this_thread::sleep_for

using namespace Qt::StringLiterals;

namespace {

constexpr quint64 defaultSeed = 20'240'611;
constexpr int defaultActions = 20'000;
constexpr int hugePastes = 5;
constexpr int mebibyte = 1 << 20;
constexpr qsizetype trailLength = 40;

// A type-ahead search runs on until the typing pauses. The session types far faster than a
// hand, so it shortens the pause (a hand's is 400 ms) and waits it out between acts: each
// act's keys make one search, whatever the machine's speed.
constexpr int searchPause = 8; // ms

enum class Act {
    Type,
    TypeEntry,
    Edit,
    Erase,
    Paste,
    PasteLong,
    Enter,
    Tab,
    Backtab,
    Arrow,
    Space,
    TypeAhead,
    OpenByKey,
    ClickValor,
    DragValor,
    DoubleClickValor,
    ClickOption,
    ClickList,
    WheelList,
    ClickAnywhere,
    DragResult,
    Copy,
    SwitchWindow,
    PopupPickByMouse,
    PopupKey,
    PopupEnter,
    PopupTypeAhead,
    PopupEscape,
    PopupClickOutside,
    PopupCloseKey,
    ContextMenu,
    MenuPickByMouse,
    MenuPickByKey,
    HugePaste,
};

constexpr std::array actNames{
    "type",
    "type entry",
    "edit key",
    "erase",
    "paste",
    "long paste",
    "Enter",
    "Tab",
    "Backtab",
    "arrow key",
    "Space",
    "type-ahead",
    "open by key",
    "click Valor",
    "drag in Valor",
    "multiple click",
    "click option",
    "click list",
    "wheel on list",
    "click anywhere",
    "drag over R",
    "copy",
    "other window",
    "popup: mouse",
    "popup: key",
    "popup: Enter",
    "popup: type-ahead",
    "popup: Escape",
    "popup: click outside",
    "popup: close key",
    "context menu",
    "menu: mouse",
    "menu: keys",
    "1 MiB paste",
};
static_assert(actNames.size() == std::size_t(Act::HugePaste) + 1);

struct Weight
{
    Act act;
    int weight;
};

// Where the focus is decides what a user does next; the weights lead often to the states
// worth checking (a checked option, a long or unrepresentable result, a fresh pick).
constexpr Weight inValor[] = {
    {Act::ContextMenu, 2},   {Act::Type, 30},      {Act::TypeEntry, 10},
    {Act::Edit, 12},         {Act::Erase, 3},      {Act::Paste, 3},
    {Act::PasteLong, 1},     {Act::Enter, 2},      {Act::Tab, 7},
    {Act::Backtab, 3},       {Act::Arrow, 1},      {Act::Space, 1},
    {Act::ClickValor, 2},    {Act::DragValor, 1},  {Act::DoubleClickValor, 1},
    {Act::ClickOption, 7},   {Act::ClickList, 2},  {Act::WheelList, 1},
    {Act::ClickAnywhere, 2}, {Act::DragResult, 1}, {Act::SwitchWindow, 1},
};
constexpr Weight inList[] = {
    {Act::Arrow, 14},    {Act::TypeAhead, 8},     {Act::OpenByKey, 2},  {Act::Tab, 10},
    {Act::Backtab, 6},   {Act::ClickOption, 8},   {Act::ClickValor, 8}, {Act::ClickList, 2},
    {Act::WheelList, 2}, {Act::ClickAnywhere, 2}, {Act::Type, 2},       {Act::Edit, 1},
    {Act::Enter, 1},     {Act::SwitchWindow, 1},
};
constexpr Weight onOption[] = {
    {Act::Arrow, 14},        {Act::Space, 8},       {Act::Tab, 8},       {Act::Backtab, 6},
    {Act::ClickOption, 6},   {Act::ClickValor, 10}, {Act::ClickList, 2}, {Act::WheelList, 2},
    {Act::ClickAnywhere, 2}, {Act::Type, 2},        {Act::Edit, 1},      {Act::Enter, 1},
    {Act::SwitchWindow, 1},
};
constexpr Weight elsewhere[] = {
    {Act::ClickValor, 20}, {Act::Tab, 5},   {Act::Backtab, 5},       {Act::ClickOption, 5},
    {Act::ClickList, 2},   {Act::Copy, 3},  {Act::ClickAnywhere, 3}, {Act::DragResult, 1},
    {Act::Type, 1},        {Act::Enter, 1},
};
constexpr Weight inPopup[] = {
    {Act::PopupPickByMouse, 40}, {Act::PopupKey, 30},    {Act::PopupEnter, 20},
    {Act::PopupTypeAhead, 10},   {Act::PopupEscape, 10}, {Act::PopupClickOutside, 5},
    {Act::PopupCloseKey, 3},
};
constexpr Weight inMenu[] = {
    {Act::MenuPickByMouse, 40},
    {Act::MenuPickByKey, 30},
    {Act::PopupEscape, 20},
    {Act::PopupClickOutside, 10},
};

struct EditKey
{
    const char *name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
};

constexpr Qt::KeyboardModifiers shift{Qt::ShiftModifier};
constexpr Qt::KeyboardModifiers control{Qt::ControlModifier};

constexpr EditKey editKeys[] = {
    {"Backspace", Qt::Key_Backspace, {}},
    {"Backspace", Qt::Key_Backspace, {}},
    {"Delete", Qt::Key_Delete, {}},
    {"Delete", Qt::Key_Delete, {}},
    {"Home", Qt::Key_Home, {}},
    {"End", Qt::Key_End, {}},
    {"Left", Qt::Key_Left, {}},
    {"Right", Qt::Key_Right, {}},
    {"Shift+Home", Qt::Key_Home, shift},
    {"Shift+End", Qt::Key_End, shift},
    {"Shift+Left", Qt::Key_Left, shift},
    {"Ctrl+Left", Qt::Key_Left, control},
    {"Ctrl+Backspace", Qt::Key_Backspace, control},
    {"Ctrl+A", Qt::Key_A, control},
    {"Ctrl+Z", Qt::Key_Z, control},
    {"Ctrl+Shift+Z", Qt::Key_Z, control | shift},
    {"Ctrl+Y", Qt::Key_Y, control},
    {"Ctrl+X", Qt::Key_X, control},
    {"Ctrl+C", Qt::Key_C, control},
};

const QString nonAscii[] = {u"ñ"_s, u"°"_s, u"€"_s,  u"ñ°€"_s, u"µ"_s, u"½"_s,
                            u"é"_s, u"𝟙"_s, u"١٢"_s, u"１"_s,  u"−"_s, u"·"_s};
// Entries at the edges of reading: out of range, no number, two separators, other digits.
const QStringList odd = u"1e400|-1e400|1e-400|-0|0||-|.|,|e5|1,5.3|1.5,3|١٢٣|１２|∞|NaN|inf|0x1A|"
                        u"1_000| 12 |12 34|+-5|5e|5e+|1.7976931348623157e308|4.9e-324|"
                        u"-2.2250738585072014e-308|212|-40"_s.split(u'|');
const QString exponentSigns[] = {u""_s, u"-"_s, u"-"_s, u"+"_s};
const QString tails[] = {u" "_s, u"\t"_s, u"ñ°€"_s, u"x"_s, u"\n"_s};

QString elided(const QString &text)
{
    constexpr qsizetype shown = 48;
    QString visible = text.left(shown);
    visible.replace(u'\n', u"\\n"_s).replace(u'\t', u"\\t"_s);
    return text.size() <= shown ? visible : u"%1…(%2 chars)"_s.arg(visible).arg(text.size());
}

// The key a keyboard reports with a typed character: Qt names Latin-1 keys by their capital.
Qt::Key keyOf(const QString &character)
{
    const char32_t c = character.toUcs4().front();
    if (c < 0x20 || c > 0xff)
        return Qt::Key_unknown;
    const char16_t capital = QChar(char16_t(c)).toUpper().unicode();
    return capital <= 0xff ? Qt::Key(capital) : Qt::Key_unknown;
}

int highestDirection(int category)
{
    const std::string_view text = convertir::categories()[category].highestDirection;
    int highest = -1;
    std::from_chars(text.data(), text.data() + text.size(), highest);
    return highest;
}

quint64 environmentNumber(const char *name, quint64 fallback)
{
    bool ok = false;
    const quint64 value = qEnvironmentVariable(name).toULongLong(&ok);
    return ok ? value : fallback;
}

// Warnings a session raises by the thousand that say nothing of the window: QTest's for
// every input event no control accepted (a click on a label, a key a control has no use for),
// and the offscreen platform's for every popup, which it can neither raise nor let grab.
QtMessageHandler standardHandler = nullptr;
void dropInputNoise(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    const bool noise = message.endsWith(u"not accepted by receiving widget"_s) ||
                       message == u"This plugin does not support raise()"_s ||
                       message == u"This plugin does not support grabbing the keyboard"_s;
    if (type != QtWarningMsg || !noise)
        standardHandler(type, context, message);
}

// What has been done that decides R, observed from outside the window.
struct Model
{
    int category = -1;      // the row the user last picked
    bool converted = false; // a conversion happened since that pick
    QString entry;          // Valor's text at the last conversion
    quint64 version = 0;    // counts the changes above
};

struct Expected
{
    QString text; // what R shows
    QString full; // the result at full precision
};

struct Tally
{
    std::map<QString, std::pair<int, qint64>> acts; // count, nanoseconds
    std::map<QString, int> picks;                   // category picks, by the act that made them
    int keys = 0;
    int clicks = 0;
    int conversions = 0;
    int results = 0;
    int shortened = 0;
    int noResult = 0;
    qsizetype longestEntry = 0;
};

} // namespace

class TestSession : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void randomSession();
    void cleanupTestCase();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void openWindow();
    void watchWindow();
    bool anyOptionChecked() const;
    void conversion();
    void perform(Act act);
    Act choose();
    void describe(Act act, const QString &what);
    QString problem();
    QString optionProblem(int highest, int &checked) const;
    QString resultProblem(int checked);
    QString listProblem() const;
    const Expected &expected(int checked);
    void reportFailure(int number, const QString &what) const;
    void summarise(qint64 elapsed) const;
    void closeWindow();

    // The acts
    void typeToken();
    void typeEntry();
    void edit();
    void erase();
    void paste(const QString &text);
    void pasteLong();
    void pasteHuge();
    void enter(Act act);
    void arrow();
    void typeAhead();
    void openByKey();
    void dragIn(QWidget *widget);
    void doubleClickValor();
    void clickOption();
    void clickAnywhere();
    void wheelList();
    void switchWindow();
    void popupPickByMouse();
    void popupKey();
    void contextMenu();
    void pickFromMenu(Act act);

    // Input
    QWidget *keyTarget() const;
    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = {});
    void press(const EditKey &editKey);
    void typeText(const QString &text);
    void send(Qt::Key key, const QString &text, Qt::KeyboardModifiers modifiers);
    void click(QWidget *widget, QPoint at);

    // Made-up input
    std::uint64_t below(std::uint64_t bound) { return random() % bound; }
    bool chance(int percent) { return below(100) < std::uint64_t(percent); }
    template <typename Items> const auto &any(const Items &items)
    {
        return items[below(std::size(items))];
    }
    QPoint pointIn(const QRect &rect);
    QString digits(int count);
    QString token();
    QString numberText();
    QString wideNumberText();
    QString searchText();
    QString filler(qsizetype size);

    std::unique_ptr<Form1> form;
    std::unique_ptr<QWidget> otherWindow;
    convertir::Grids grids; // built by initTestCase

    quint64 seed = defaultSeed;
    std::mt19937_64 random;
    bool tracing = false;
    Model model;
    QString actProblem;
    Act current = Act::Type;
    std::deque<QString> trail;
    int number = 0;
    QElapsedTimer sinceSearchKey;
    int searchAct = 0; // the act that last typed into the search
    Tally tally;

    quint64 expectedVersion = ~quint64(0);
    int expectedChecked = -2;
    Expected expectation;
};

void TestSession::initTestCase()
{
    fixture::setUpApplication();
    QGuiApplication::styleHints()->setKeyboardInputInterval(searchPause);
    // Dragging selected text away ends only on a release the window system reports, which
    // events sent straight to a widget never are: the session's drags select and never start
    // a drag and drop.
    QGuiApplication::styleHints()->setStartDragDistance(QWIDGETSIZE_MAX);
    // The session clicks within microseconds: a click after a double click is a triple click
    // only within the same act, never by the timing of the acts.
    QGuiApplication::styleHints()->setMouseDoubleClickInterval(0);
    standardHandler = qInstallMessageHandler(dropInputNoise);
    seed = environmentNumber("CONVERTIR_SESSION_SEED", defaultSeed);
    tracing = qEnvironmentVariableIsSet("CONVERTIR_SESSION_TRACE");
    grids.build();
}

void TestSession::randomSession()
{
    const int actions = int(environmentNumber("CONVERTIR_SESSION_ACTIONS", defaultActions));
    qInfo("session seed %llu, %d actions (replay: CONVERTIR_SESSION_SEED=%llu)", seed, actions,
          seed);
    random.seed(seed);
    std::set<int> huge;
    while (huge.size() < std::size_t(std::min(hugePastes, actions)))
        huge.insert(1 + int(below(std::uint64_t(actions))));

    openWindow();
    if (QTest::currentTestFailed())
        return;
    QElapsedTimer clock;
    clock.start();
    for (number = 1; number <= actions; ++number) {
        QElapsedTimer actClock;
        actClock.start();
        perform(huge.count(number) ? Act::HugePaste : choose());
        QCoreApplication::processEvents();
        tally.acts[QString::fromLatin1(actNames[std::size_t(current)])].second +=
            actClock.nsecsElapsed();
        const QString wrong = problem();
        if (!wrong.isEmpty() || QTest::currentTestFailed()) {
            reportFailure(number, wrong);
            QFAIL(qPrintable(u"seed %1, action %2: %3"_s.arg(seed).arg(number).arg(wrong)));
        }
    }
    closeWindow();
    summarise(clock.elapsed());
    if (actions < defaultActions)
        return;
    // A full session that never reached these states would have checked little.
    QVERIFY(tally.results > 0 && tally.shortened > 0 && tally.noResult > 0);
    QVERIFY(tally.picks.count(u"popup: mouse"_s) && tally.picks.count(u"arrow key"_s) &&
            tally.picks.count(u"type-ahead"_s));
}

void TestSession::cleanupTestCase()
{
    // The watch on Valor ends before the window goes: Valor's last focus loss, as the window
    // is taken apart, is no user's.
    if (form)
        form->Valor->removeEventFilter(this);
    form.reset();
    otherWindow.reset();
}

void TestSession::openWindow()
{
    form = std::make_unique<Form1>();
    watchWindow();
    otherWindow = std::make_unique<QWidget>();
    otherWindow->setWindowTitle(u"otra ventana"_s);
    const QRect screen = QApplication::primaryScreen()->geometry();
    otherWindow->setGeometry(screen.right() - 200, screen.bottom() - 120, 160, 80);
    otherWindow->show();
    QVERIFY(fixture::show(*form));
}

// The model follows the user's picks, checks and leaving of Valor as Qt reports them.
void TestSession::watchWindow()
{
    connect(form->CUni, &QComboBox::activated, this, [this](int row) {
        // The window has handled the pick by now: any pick, of the same row too, starts with
        // none checked.
        if (anyOptionChecked())
            actProblem = u"an option stayed checked after picking row %1"_s.arg(row);
        model.category = row;
        model.converted = false;
        ++model.version;
        ++tally.picks[QString::fromLatin1(actNames[std::size_t(current)])];
    });
    for (QRadioButton *option : form->OPUni) {
        connect(option, &QRadioButton::toggled, this, [this](bool checked) {
            if (checked)
                conversion();
        });
    }
    form->Valor->installEventFilter(this);
}

bool TestSession::eventFilter(QObject *watched, QEvent *event)
{
    // Valor is left when the focus goes to another control of the window: not to a popup, nor
    // away with the window.
    if (watched == form->Valor && event->type() == QEvent::FocusOut) {
        const QWidget *next = QApplication::focusWidget();
        const bool left = next && next != form->Valor && next->window() == form.get();
        if (left && anyOptionChecked())
            conversion();
    }
    return QObject::eventFilter(watched, event);
}

bool TestSession::anyOptionChecked() const
{
    return std::any_of(form->OPUni.begin(), form->OPUni.end(),
                       [](const QRadioButton *option) { return option->isChecked(); });
}

void TestSession::conversion()
{
    model.converted = true;
    model.entry = form->Valor->text();
    ++model.version;
    ++tally.conversions;
}

Act TestSession::choose()
{
    std::span<const Weight> weights = inValor;
    const QWidget *focused = QApplication::focusWidget();
    if (const QWidget *popup = QApplication::activePopupWidget())
        weights = qobject_cast<const QMenu *>(popup) ? std::span<const Weight>(inMenu) : inPopup;
    else if (focused == form->CUni)
        weights = inList;
    else if (std::find(form->OPUni.begin(), form->OPUni.end(), focused) != form->OPUni.end())
        weights = onOption;
    else if (focused != form->Valor)
        weights = elsewhere;
    else if (form->Valor->text().size() > 1000 && chance(30))
        return Act::Erase; // a user clears a pasted screenful rather than edit it

    int total = 0;
    for (const Weight &w : weights)
        total += w.weight;
    int draw = int(below(std::uint64_t(total)));
    for (const Weight &w : weights) {
        if (draw < w.weight)
            return w.act;
        draw -= w.weight;
    }
    return weights.back().act;
}

void TestSession::describe(Act act, const QString &what)
{
    current = act;
    const QString name = QString::fromLatin1(actNames[std::size_t(act)]);
    ++tally.acts[name].first;
    trail.push_back(u"#%1 %2"_s.arg(number).arg(name) + (what.isEmpty() ? what : u": "_s + what));
    if (qsizetype(trail.size()) > trailLength)
        trail.pop_front();
    if (tracing) // straight to stderr, unbuffered, so that a crash loses none of it
        std::fprintf(stderr, "%s\n", trail.back().toUtf8().constData());
}

void TestSession::perform(Act act)
{
    switch (act) {
    case Act::Type:
        return typeToken();
    case Act::TypeEntry:
        return typeEntry();
    case Act::Edit:
        return edit();
    case Act::Erase:
        return erase();
    case Act::Paste: {
        const QString text = chance(70) ? numberText() : token() + numberText();
        describe(act, u"Ctrl+V of \"%1\""_s.arg(elided(text)));
        return paste(text);
    }
    case Act::PasteLong:
        return pasteLong();
    case Act::HugePaste:
        return pasteHuge();
    case Act::Enter:
    case Act::PopupEnter:
        return enter(act);
    case Act::Tab:
        describe(act, {});
        return key(Qt::Key_Tab);
    case Act::Backtab:
        describe(act, u"Shift+Tab"_s);
        return key(Qt::Key_Backtab, Qt::ShiftModifier);
    case Act::Arrow:
        return arrow();
    case Act::Space:
        describe(act, {});
        return key(Qt::Key_Space);
    case Act::TypeAhead:
    case Act::PopupTypeAhead:
        return typeAhead();
    case Act::OpenByKey:
        return openByKey();
    case Act::ClickValor: {
        const QPoint at = pointIn(form->Valor->rect());
        describe(act, u"at %1,%2"_s.arg(at.x()).arg(at.y()));
        return click(form->Valor, at);
    }
    case Act::DragValor:
        return dragIn(form->Valor);
    case Act::DoubleClickValor:
        return doubleClickValor();
    case Act::ClickOption:
        return clickOption();
    case Act::ClickList: {
        const QPoint at = pointIn(form->CUni->rect());
        describe(act, u"at %1,%2 (opens the list)"_s.arg(at.x()).arg(at.y()));
        return click(form->CUni, at);
    }
    case Act::WheelList:
        return wheelList();
    case Act::ClickAnywhere:
        return clickAnywhere();
    case Act::DragResult:
        return dragIn(form->R);
    case Act::Copy:
        describe(act, u"Ctrl+C"_s);
        return press({"Ctrl+C", Qt::Key_C, control});
    case Act::SwitchWindow:
        return switchWindow();
    case Act::PopupPickByMouse:
        return popupPickByMouse();
    case Act::PopupKey:
        return popupKey();
    case Act::PopupEscape:
        describe(act, {});
        return key(Qt::Key_Escape);
    case Act::PopupClickOutside: {
        QWidget *popup = QApplication::activePopupWidget();
        const QPoint at(popup->width() + 1 + int(below(40)), int(below(40)) - 45);
        describe(act, u"at %1,%2 of the popup"_s.arg(at.x()).arg(at.y()));
        return click(popup, at);
    }
    case Act::ContextMenu:
        return contextMenu();
    case Act::MenuPickByMouse:
    case Act::MenuPickByKey:
        return pickFromMenu(act);
    case Act::PopupCloseKey: {
        const bool f4 = chance(50);
        describe(act, f4 ? u"F4"_s : u"Alt+Up"_s);
        return key(f4 ? Qt::Key_F4 : Qt::Key_Up, f4 ? Qt::NoModifier : Qt::AltModifier);
    }
    }
}

void TestSession::typeToken()
{
    const QString text = token();
    describe(Act::Type, u"\"%1\""_s.arg(text));
    typeText(text);
}

void TestSession::typeEntry()
{
    const QString text = numberText();
    describe(Act::TypeEntry, u"Ctrl+A, \"%1\""_s.arg(text));
    press({"Ctrl+A", Qt::Key_A, control});
    typeText(text);
}

void TestSession::edit()
{
    const EditKey &editKey = any(editKeys);
    describe(Act::Edit, QString::fromLatin1(editKey.name));
    press(editKey);
}

void TestSession::erase()
{
    const bool backspace = chance(50);
    describe(Act::Erase, backspace ? u"Ctrl+A, Backspace"_s : u"Ctrl+A, Delete"_s);
    press({"Ctrl+A", Qt::Key_A, control});
    key(backspace ? Qt::Key_Backspace : Qt::Key_Delete);
}

void TestSession::paste(const QString &text)
{
    QGuiApplication::clipboard()->setText(text);
    press({"Ctrl+V", Qt::Key_V, control});
    tally.longestEntry = std::max(tally.longestEntry, form->Valor->text().size());
}

void TestSession::pasteLong()
{
    // Sizes spread evenly over the orders of magnitude from a hundred to 40,000 characters.
    const qsizetype size = qsizetype(100 * std::pow(400.0, double(below(1001)) / 1000));
    const QString text = filler(size);
    describe(Act::PasteLong, u"Ctrl+V of %1 chars: \"%2\""_s.arg(size).arg(elided(text)));
    paste(text);
}

void TestSession::pasteHuge()
{
    const QString text = filler(mebibyte);
    describe(Act::HugePaste, u"click Valor, Ctrl+A, Ctrl+V of \"%1\""_s.arg(elided(text)));
    if (QApplication::activePopupWidget())
        key(Qt::Key_Escape);
    if (QApplication::focusWidget() != form->Valor)
        click(form->Valor, pointIn(form->Valor->rect()));
    press({"Ctrl+A", Qt::Key_A, control});
    paste(text);
    // The box keeps the paste's first characters; those, and no more, reach the rule.
    if (form->Valor->text() != text.left(Form1::valorMaxLength))
        actProblem = u"Valor holds %1 characters of a 1 MiB paste, not its first %2"_s
                         .arg(form->Valor->text().size())
                         .arg(Form1::valorMaxLength);
}

void TestSession::enter(Act act)
{
    const bool keypad = chance(30);
    describe(act, keypad ? u"keypad Enter"_s : u"Return"_s);
    key(keypad ? Qt::Key_Enter : Qt::Key_Return, keypad ? Qt::KeypadModifier : Qt::NoModifier);
}

void TestSession::arrow()
{
    static constexpr EditKey listKeys[] = {{"Up", Qt::Key_Up, {}},
                                           {"Down", Qt::Key_Down, {}},
                                           {"Up", Qt::Key_Up, {}},
                                           {"Down", Qt::Key_Down, {}},
                                           {"PageUp", Qt::Key_PageUp, {}},
                                           {"Home", Qt::Key_Home, {}},
                                           {"PageDown", Qt::Key_PageDown, {}},
                                           {"End", Qt::Key_End, {}}};
    static constexpr EditKey otherKeys[] = {{"Up", Qt::Key_Up, {}},
                                            {"Down", Qt::Key_Down, {}},
                                            {"Left", Qt::Key_Left, {}},
                                            {"Right", Qt::Key_Right, {}}};
    const EditKey &named =
        QApplication::focusWidget() == form->CUni ? any(listKeys) : any(otherKeys);
    describe(Act::Arrow, QString::fromLatin1(named.name));
    key(named.key);
}

void TestSession::typeAhead()
{
    const QString text = searchText();
    const Act act = QApplication::activePopupWidget() ? Act::PopupTypeAhead : Act::TypeAhead;
    describe(act, u"\"%1\""_s.arg(text));
    typeText(text);
}

void TestSession::openByKey()
{
    switch (below(3)) {
    case 0:
        describe(Act::OpenByKey, u"Space"_s);
        return key(Qt::Key_Space);
    case 1:
        describe(Act::OpenByKey, u"F4"_s);
        return key(Qt::Key_F4);
    default:
        describe(Act::OpenByKey, u"Alt+Down"_s);
        return key(Qt::Key_Down, Qt::AltModifier);
    }
}

void TestSession::dragIn(QWidget *widget)
{
    const QPoint from = pointIn(widget->rect());
    const QPoint to = pointIn(widget->rect());
    describe(widget == form->R ? Act::DragResult : Act::DragValor,
             u"from %1,%2 to %3,%4"_s.arg(from.x()).arg(from.y()).arg(to.x()).arg(to.y()));
    QTest::mousePress(widget, Qt::LeftButton, {}, from);
    QTest::mouseMove(widget, to);
    QTest::mouseRelease(widget, Qt::LeftButton, {}, to);
    ++tally.clicks;
}

void TestSession::doubleClickValor()
{
    const QPoint at = pointIn(form->Valor->rect());
    const bool triple = chance(30);
    describe(Act::DoubleClickValor,
             u"%1 at %2,%3"_s.arg(triple ? u"triple"_s : u"double"_s).arg(at.x()).arg(at.y()));
    // A double click comes as a click, a second press reported as a double click, a release.
    QTest::mouseClick(form->Valor, Qt::LeftButton, {}, at);
    QTest::mouseDClick(form->Valor, Qt::LeftButton, {}, at);
    QTest::mouseRelease(form->Valor, Qt::LeftButton, {}, at);
    tally.clicks += 2;
    if (triple)
        click(form->Valor, at);
}

void TestSession::clickOption()
{
    std::vector<int> shown;
    for (int index = 0; index < convertir::directionCount; ++index) {
        if (form->OPUni[index]->isVisible())
            shown.push_back(index);
    }
    const int index =
        shown.empty() ? int(below(convertir::directionCount)) : shown[below(shown.size())];
    const QRadioButton *option = form->OPUni[index];
    // Mostly on the button or its caption; now and then on the bare space right of it.
    QRect aim = option->rect();
    if (chance(75))
        aim.setWidth(
            std::min(aim.width(), 24 + option->fontMetrics().horizontalAdvance(option->text())));
    const QPoint inFrame = option->mapToParent(pointIn(aim));
    // The click lands on whatever lies there: a neighbour overlapping it, or the bare frame.
    QWidget *target = form->Frame1->childAt(inFrame);
    if (!target)
        target = form->Frame1;
    describe(Act::ClickOption, u"option %1 at %2,%3 (lands on %4)"_s.arg(index)
                                   .arg(inFrame.x())
                                   .arg(inFrame.y())
                                   .arg(target->objectName()));
    click(target, target->mapFrom(form->Frame1, inFrame));
}

void TestSession::clickAnywhere()
{
    const QPoint at = pointIn(form->rect());
    QWidget *target = form->childAt(at);
    if (!target)
        target = form.get();
    describe(Act::ClickAnywhere,
             u"at %1,%2 (on %3)"_s.arg(at.x()).arg(at.y()).arg(target->objectName()));
    click(target, target->mapFrom(form.get(), at));
}

void TestSession::wheelList()
{
    const QPoint at = pointIn(form->CUni->rect());
    const int notches = chance(50) ? 1 : -1;
    describe(Act::WheelList, notches > 0 ? u"up"_s : u"down"_s);
    QWheelEvent wheel(at, form->CUni->mapToGlobal(at), QPoint(), QPoint(0, 120 * notches),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    // Spontaneous, as from the window system, so that the wheel also takes the focus.
    QSpontaneKeyEvent::setSpontaneous(&wheel);
    QCoreApplication::instance()->notify(form->CUni, &wheel);
}

void TestSession::switchWindow()
{
    describe(Act::SwitchWindow, u"activate another window, then this one"_s);
    otherWindow->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(otherWindow.get()));
    form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
}

void TestSession::popupPickByMouse()
{
    QAbstractItemView *list = form->CUni->view();
    const int rows = list->model()->rowCount();
    const int row = int(below(std::uint64_t(rows)));
    describe(Act::PopupPickByMouse, u"row %1"_s.arg(row));
    // A hand moves across the list before it clicks, and the list follows the pointer.
    const auto pointAt = [&](int r) {
        // An item's rectangle may run past the list's right edge.
        return pointIn(list->visualRect(list->model()->index(r, 0)) & list->viewport()->rect());
    };
    QTest::mouseMove(list->viewport(), pointAt(row < rows / 2 ? rows - 1 : 0));
    const QPoint at = pointAt(row);
    QTest::mouseMove(list->viewport(), at);
    click(list->viewport(), at);
}

void TestSession::popupKey()
{
    static constexpr EditKey keys[] = {
        {"Up", Qt::Key_Up, {}},
        {"Down", Qt::Key_Down, {}},
        {"Down", Qt::Key_Down, {}},
        {"PageUp", Qt::Key_PageUp, {}},
        {"PageDown", Qt::Key_PageDown, {}},
        {"Home", Qt::Key_Home, {}},
        {"End", Qt::Key_End, {}},
    };
    const EditKey &named = any(keys);
    describe(Act::PopupKey, QString::fromLatin1(named.name));
    key(named.key);
}

void TestSession::contextMenu()
{
    QWidget *target = chance(70) ? static_cast<QWidget *>(form->Valor) : form->R;
    const QPoint at = pointIn(target->rect());
    const bool byKey = chance(30);
    describe(Act::ContextMenu, u"on %1 %2"_s.arg(target->objectName(),
                                                 byKey ? u"by the menu key"_s
                                                       : u"at %1,%2"_s.arg(at.x()).arg(at.y())));
    // As the window system sends it on a right click or the menu key.
    QContextMenuEvent event(byKey ? QContextMenuEvent::Keyboard : QContextMenuEvent::Mouse, at,
                            target->mapToGlobal(at));
    QSpontaneKeyEvent::setSpontaneous(&event);
    QCoreApplication::instance()->notify(target, &event);
    ++tally.clicks;
}

void TestSession::pickFromMenu(Act act)
{
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    QList<QAction *> enabled;
    for (QAction *action : menu->actions()) {
        if (action->isEnabled() && !action->isSeparator())
            enabled << action;
    }
    if (enabled.isEmpty()) {
        describe(Act::PopupEscape, u"(nothing to pick)"_s);
        return key(Qt::Key_Escape);
    }
    QAction *action = enabled[qsizetype(below(std::uint64_t(enabled.size())))];
    describe(act, action->text().remove(u'&'));
    if (act == Act::MenuPickByMouse)
        return click(menu, pointIn(menu->actionGeometry(action)));
    for (qsizetype presses = menu->actions().size(); presses > 0 && menu->activeAction() != action;
         --presses)
        key(Qt::Key_Down);
    key(menu->activeAction() == action ? Qt::Key_Return : Qt::Key_Escape);
}

QWidget *TestSession::keyTarget() const
{
    // Keys go where the keyboard is: an open popup, else the focus.
    if (QWidget *popup = QApplication::activePopupWidget())
        return popup->focusWidget() ? popup->focusWidget() : popup;
    if (QWidget *focused = QApplication::focusWidget())
        return focused;
    return form.get();
}

void TestSession::key(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    const char ascii = QTest::keyToAscii(key);
    send(key, ascii ? QString(QChar::fromLatin1(ascii)) : QString(), modifiers);
}

void TestSession::press(const EditKey &editKey)
{
    const bool letter = editKey.key >= Qt::Key_A && editKey.key <= Qt::Key_Z;
    if (!(editKey.modifiers & Qt::ControlModifier) || !letter)
        return key(editKey.key, editKey.modifiers);
    // Control and a letter come with the control character a keyboard sends along.
    send(editKey.key, QString(QChar(char16_t(editKey.key - Qt::Key_A + 1))), editKey.modifiers);
}

void TestSession::typeText(const QString &text)
{
    for (qsizetype at = 0; at < text.size();) {
        const qsizetype length = text[at].isHighSurrogate() && at + 1 < text.size() ? 2 : 1;
        const QString character = text.mid(at, length);
        send(keyOf(character), character, Qt::NoModifier);
        at += length;
    }
}

void TestSession::send(Qt::Key key, const QString &text, Qt::KeyboardModifiers modifiers)
{
    QWidget *target = keyTarget();
    // A key with text in the list or its popup goes into their one type-ahead search. Each
    // act's keys make a search of their own, as after a hand's pause, whatever the timing.
    static constexpr Qt::Key notSearched[] = {Qt::Key_Tab, Qt::Key_Backtab, Qt::Key_Return,
                                              Qt::Key_Enter, Qt::Key_Escape};
    const bool searched =
        (target == form->CUni || target == form->CUni->view()) && !text.isEmpty() &&
        std::find(std::begin(notSearched), std::end(notSearched), key) == std::end(notSearched);
    if (searched && searchAct != number && sinceSearchKey.isValid()) {
        const qint64 left = searchPause + 1 - sinceSearchKey.elapsed();
        if (left > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(left));
    }
    QTest::sendKeyEvent(QTest::Click, target, key, text, modifiers);
    ++tally.keys;
    if (searched) {
        searchAct = number;
        sinceSearchKey.start();
    }
}

void TestSession::click(QWidget *widget, QPoint at)
{
    QTest::mouseClick(widget, Qt::LeftButton, {}, at);
    ++tally.clicks;
}

QPoint TestSession::pointIn(const QRect &rect)
{
    // Never the exact top-left corner: QTest takes a null point for the centre.
    const int x = rect.left() + 1 + int(below(std::uint64_t(std::max(1, rect.width() - 2))));
    const int y = rect.top() + 1 + int(below(std::uint64_t(std::max(1, rect.height() - 2))));
    return {x, y};
}

QString TestSession::digits(int count)
{
    QString text;
    for (int i = 0; i < count; ++i)
        text += QChar(u'0' + char16_t(below(10)));
    return text;
}

// A short burst of typing: a piece of a number, or something that is none.
QString TestSession::token()
{
    switch (below(10)) {
    case 0:
    case 1:
    case 2:
    case 3:
        return digits(1 + int(below(4)));
    case 4:
        return chance(50) ? u"."_s : u","_s;
    case 5:
        return (chance(50) ? u"e"_s : u"E"_s) + any(exponentSigns) + digits(1 + int(below(3)));
    case 6:
        return chance(60) ? u"-"_s : u"+"_s;
    case 7: {
        static const QString letters = u"abcdefxyzABCDEFXYZ"_s;
        QString text;
        for (int i = 1 + int(below(3)); i > 0; --i)
            text += letters[qsizetype(below(std::uint64_t(letters.size())))];
        return text;
    }
    case 8:
        return chance(70) ? u" "_s : u"  "_s;
    default:
        return any(nonAscii);
    }
}

// A whole entry as a user types one, leaning towards numbers whose results are long, too
// large or too small.
QString TestSession::numberText()
{
    if (chance(10))
        return any(odd);
    if (chance(45))
        return wideNumberText();
    QString text = chance(10) ? u" "_s : QString();
    if (chance(25))
        text += chance(80) ? u"-"_s : u"+"_s;
    static constexpr int lengths[] = {0, 1, 1, 1, 2, 3, 4, 6, 9, 15, 17, 22};
    const int whole = any(lengths);
    if (whole > 0)
        text += QChar(u'1' + char16_t(below(9))) + digits(whole - 1);
    if (whole == 0 || chance(50))
        text += (chance(60) ? u"."_s : u","_s) + digits(int(below(17)));
    if (chance(40)) {
        static constexpr int exponents[] = {0,   1,   2,   5,   9,   15,  99,  290,
                                            300, 305, 308, 309, 320, 330, 400, 99999};
        text +=
            (chance(80) ? u"e"_s : u"E"_s) + any(exponentSigns) + QString::number(any(exponents));
    }
    if (chance(15))
        text += token();
    return text;
}

// A number whose result needs all 15 digits and a three-digit exponent: the widest results,
// which R must shorten to show.
QString TestSession::wideNumberText()
{
    QString text = chance(85) ? u"-"_s : QString();
    text += QChar(u'1' + char16_t(below(9))) + (chance(50) ? u"."_s : u","_s) +
            digits(14 + int(below(4)));
    return text + (chance(50) ? u"e-"_s : u"e"_s) + QString::number(100 + below(231));
}

// The first letters of a category, in either case, or the same letter again and again.
QString TestSession::searchText()
{
    const auto &categories = convertir::categories();
    const QString name = QString::fromUtf8(categories[below(categories.size())].text);
    QString text;
    switch (below(5)) {
    case 0:
        text = QString(1 + int(below(3)), name.front());
        break;
    case 1:
        text = name.left(4 + qsizetype(below(9)));
        break;
    default:
        text = name.left(1 + qsizetype(below(3)));
    }
    return chance(30) ? text.toLower() : text;
}

// A long text to paste: a number with a long tail, a huge run of digits, or plain clutter.
QString TestSession::filler(qsizetype size)
{
    QString text;
    switch (below(5)) {
    case 0:
        text = numberText();
        while (text.size() < size)
            text += any(tails);
        break;
    case 1:
        text = QChar(u'1' + char16_t(below(9)));
        while (text.size() < size)
            text += QChar(u'0' + char16_t(below(10)));
        break;
    case 2:
        text = chance(50) ? u"0,"_s : u"-0."_s;
        while (text.size() < size - 1)
            text += u'0';
        text += u'7';
        break;
    default:
        while (text.size() < size)
            text += chance(30) ? any(nonAscii) : token();
    }
    text.truncate(size);
    return text;
}

QString TestSession::problem()
{
    if (!form->isVisible())
        return u"the window closed"_s;
    if (!actProblem.isEmpty())
        return actProblem;
    if (form->CUni->currentIndex() != model.category)
        return u"CUni shows row %1, the user picked row %2"_s.arg(form->CUni->currentIndex())
            .arg(model.category);
    if (QString wrong = listProblem(); !wrong.isEmpty())
        return wrong;
    const int highest = model.category < 0 ? -1 : highestDirection(model.category);
    int checked = -1;
    if (QString wrong = optionProblem(highest, checked); !wrong.isEmpty())
        return wrong;
    if (model.converted && checked < 0)
        return u"a conversion happened since the last pick, yet no option is checked"_s;
    return resultProblem(checked);
}

QString TestSession::optionProblem(int highest, int &checked) const
{
    for (int index = 0; index < convertir::directionCount; ++index) {
        const QRadioButton *option = form->OPUni[index];
        const bool shown = index <= highest;
        if (option->isVisible() != shown)
            return u"option %1 is %2"_s.arg(index).arg(shown ? u"hidden"_s : u"visible"_s);
        if (!shown) {
            if (option->isChecked())
                return u"hidden option %1 is checked"_s.arg(index);
            continue;
        }
        const QString caption = QString::fromStdString(grids.Textos[model.category][index]);
        if (option->text() != caption)
            return u"option %1 reads \"%2\", not \"%3\""_s.arg(index).arg(option->text(), caption);
        QStyleOptionButton button;
        button.initFrom(option);
        button.text = caption;
        const QRect room =
            option->style()->subElementRect(QStyle::SE_RadioButtonContents, &button, option);
        const QFontMetrics metrics = option->fontMetrics();
        if (metrics.horizontalAdvance(caption) > room.width() || metrics.height() > room.height() ||
            room.right() >= option->width())
            return u"option %1's caption \"%2\" is cut off"_s.arg(index).arg(caption);
        if (option->isChecked()) {
            if (checked >= 0)
                return u"options %1 and %2 are both checked"_s.arg(checked).arg(index);
            checked = index;
        }
    }
    return {};
}

QString TestSession::resultProblem(int checked)
{
    const Expected &want = expected(checked);
    const QLabel *R = form->R;
    if (R->text() != want.text)
        return u"R shows \"%1\", the rule gives \"%2\" for \"%3\""_s.arg(R->text(), want.text,
                                                                         elided(model.entry));
    const bool shortened = want.text != want.full;
    const bool toolTipRight =
        shortened ? R->toolTip() == want.full : R->toolTip().isEmpty() || R->toolTip() == want.full;
    if (!toolTipRight)
        return u"R's tooltip reads \"%1\" beside \"%2\""_s.arg(R->toolTip(), R->text());
    const int room = R->contentsRect().width() - R->indent();
    if (R->fontMetrics().horizontalAdvance(R->text()) > room)
        return u"R's \"%1\" is cut off: %2 px wide in %3"_s.arg(R->text())
            .arg(R->fontMetrics().horizontalAdvance(R->text()))
            .arg(room);
    return {};
}

QString TestSession::listProblem() const
{
    QStyleOptionComboBox combo;
    combo.initFrom(form->CUni);
    const QRect field = form->CUni->style()->subControlRect(
        QStyle::CC_ComboBox, &combo, QStyle::SC_ComboBoxEditField, form->CUni);
    if (form->CUni->fontMetrics().horizontalAdvance(form->CUni->currentText()) > field.width())
        return u"CUni's \"%1\" is cut off"_s.arg(form->CUni->currentText());
    return {};
}

// What R must show by the core: the rule's result at 15 digits, or with as many fewer as it
// takes to fit R, for the text Valor held at the last conversion and the option checked.
const Expected &TestSession::expected(int checked)
{
    if (model.version == expectedVersion && checked == expectedChecked)
        return expectation;
    expectedVersion = model.version;
    expectedChecked = checked;
    expectation = {};
    if (!model.converted || checked < 0)
        return expectation;

    const std::string entry = model.entry.toStdString();
    const auto result = [&](int digits) {
        const auto text = convertir::convert(entry, model.category, checked, grids.Factores,
                                             grids.Sufijos, digits);
        return text ? QString::fromStdString(*text) : QString();
    };
    expectation.full = result(convertir::fullPrecision);
    expectation.text = expectation.full;
    if (expectation.full.isEmpty()) {
        ++tally.noResult;
        return expectation;
    }
    const QFontMetrics metrics = form->R->fontMetrics();
    const int room = form->R->contentsRect().width() - form->R->indent();
    for (int digits = convertir::fullPrecision - 1;
         digits >= Form1::fewestDigits && metrics.horizontalAdvance(expectation.text) > room;
         --digits)
        expectation.text = result(digits);
    ++tally.results;
    tally.shortened += expectation.text != expectation.full;
    return expectation;
}

void TestSession::reportFailure(int failed, const QString &what) const
{
    qInfo("session seed %llu failed at action %d: %s", seed, failed, qPrintable(what));
    qInfo("the last actions:");
    for (const QString &step : trail)
        qInfo("  %s", qPrintable(step));
    qInfo("state: category %d, checked %s, Valor \"%s\", last converted entry \"%s\" (%s), "
          "R \"%s\", tooltip \"%s\"",
          model.category, qPrintable(QString::number(expectedChecked)),
          qPrintable(elided(form->Valor->text())), qPrintable(elided(model.entry)),
          model.converted ? "converted" : "no conversion since the pick",
          qPrintable(form->R->text()), qPrintable(form->R->toolTip()));
}

void TestSession::summarise(qint64 elapsed) const
{
    qInfo("%d actions (%d key presses, %d clicks) in %lld ms", number - 1, tally.keys, tally.clicks,
          elapsed);
    QStringList acts;
    for (const auto &[name, counted] : tally.acts)
        acts << u"%1 %2 (%3 ms)"_s.arg(name).arg(counted.first).arg(counted.second / 1'000'000);
    qInfo("acts: %s", qPrintable(acts.join(u", "_s)));
    QStringList picks;
    for (const auto &[name, count] : tally.picks)
        picks << u"%1 %2"_s.arg(name).arg(count);
    qInfo("category picks by: %s", qPrintable(picks.join(u", "_s)));
    qInfo("%d conversions; R checked against %d results (%d shortened) and %d without one; "
          "longest entry %lld chars",
          tally.conversions, tally.results, tally.shortened, tally.noResult,
          qlonglong(tally.longestEntry));
}

void TestSession::closeWindow()
{
    // Whatever state the session ended in, Escape still closes the window.
    if (QApplication::activePopupWidget())
        key(Qt::Key_Escape);
    QVERIFY(!QApplication::activePopupWidget());
    key(Qt::Key_Escape);
    QVERIFY(!form->isVisible());
}

QTEST_MAIN(TestSession)
#include "tst_session.moc"
