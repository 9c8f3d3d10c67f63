// Qt's plugin loader reports each platform it tries, in its order: "Could not find the Qt
// platform plugin "NAME"" when no plugin has the name, or "Could not load the Qt platform
// plugin "NAME" ... even though it was found" after the plugin itself has said why it could
// not start (which display did not answer). Its fatal message then lists the plugins it has.
// The line is made from those texts, as Qt 6.4.2 and 6.8.2 write them; a text it does not
// know is passed on as Qt wrote it.
#include "display.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <utility> // std::exchange, std::pair

using namespace Qt::StringLiterals;

namespace display {
namespace {

const auto loader = u"qt.qpa.plugin"_s;

// One platform Qt tried: whether a plugin has its name, and what the plugin said.
struct Attempt
{
    QString name;
    bool found;
    QStringList said;
};

// The Debian package holding each platform plugin the program can run on, the same in
// Debian 12 and 13 (dpkg -S on each).
QString packageOf(const QString &platform)
{
    if (platform == u"wayland" || platform == u"wayland-egl")
        return u"qt6-wayland"_s;
    if (platform == u"xcb" || platform == u"offscreen" || platform == u"minimal" ||
        platform == u"linuxfb")
        return u"libqt6gui6"_s;
    if (platform == u"vnc")
        return u"qt6-qpa-plugins"_s;
    return {};
}

// "NAME=value", or "NAME unset".
QString setting(const char *variable)
{
    const QString name = QString::fromLatin1(variable);
    const QString value = qEnvironmentVariable(variable);
    return value.isEmpty() ? name + u" unset"_s : name + u'=' + value;
}

QString explain(const Attempt &attempt, const QStringList &available)
{
    if (!attempt.found) {
        const QString package = packageOf(attempt.name);
        if (!package.isEmpty())
            return u"Qt's %1 platform plugin is not installed (on Debian, the package %2)"_s.arg(
                attempt.name, package);
        return u"Qt has no platform called \"%1\" (it has %2)"_s.arg(attempt.name,
                                                                     available.join(u", "_s));
    }
    const QString qtSaid =
        attempt.said.isEmpty() ? QString() : u"Qt: "_s + attempt.said.join(u" / "_s);
    // The display each window system's plugin connects to, as its variable names it.
    const auto [system, variable] = attempt.name == u"xcb" ? std::pair{u"X11"_s, "DISPLAY"}
                                    : attempt.name.startsWith(u"wayland")
                                        ? std::pair{u"Wayland"_s, "WAYLAND_DISPLAY"}
                                        : std::pair{QString(), nullptr};
    if (!variable)
        return u"Qt's %1 platform plugin could not start"_s.arg(attempt.name) +
               (qtSaid.isEmpty() ? QString() : u" ("_s + qtSaid + u')');
    const bool set = qEnvironmentVariableIsSet(variable);
    return u"no %1 display%2 (%3)"_s.arg(system, set ? u" answered"_s : QString(),
                                         QStringList{setting(variable), qtSaid}.join(u", "_s));
}

// What Qt's messages say of the platforms it tried.
struct Reading
{
    QList<Attempt> attempts;
    QStringList said;      // what no report of a platform took up
    QStringList available; // the platform plugins Qt has, sorted
    QString fatal;
    QList<qsizetype> reports; // the messages that the attempts stand for
};

Reading read(const QList<Message> &messages)
{
    static const QRegularExpression notFound(
        uR"re(^Could not find the Qt platform plugin "([^"]+)")re"_s);
    static const QRegularExpression notStarted(
        uR"re(^Could not load the Qt platform plugin "([^"]+)".* even though it was found)re"_s);
    static const QRegularExpression listed(uR"re(Available platform plugins are: ([^\n]*)\.)re"_s);
    Reading reading;
    QList<qsizetype> said; // the messages behind reading.said
    for (qsizetype index = 0; index < messages.size(); ++index) {
        const Message &message = messages[index];
        if (message.type == QtFatalMsg) {
            reading.fatal = message.text.trimmed();
            if (const auto match = listed.match(message.text); match.hasMatch())
                reading.available = match.captured(1).split(u", "_s, Qt::SkipEmptyParts);
        } else if (message.category == loader) {
            // The loader's other texts are hints that hold whatever the cause (Qt 6.8 names
            // xcb-cursor0 whenever xcb fails), so they say nothing about this start.
            const auto notFoundMatch = notFound.match(message.text);
            const auto notStartedMatch = notStarted.match(message.text);
            const auto &match = notFoundMatch.hasMatch() ? notFoundMatch : notStartedMatch;
            if (!match.hasMatch())
                continue;
            reading.attempts.append(
                {match.captured(1), !notFoundMatch.hasMatch(), std::exchange(reading.said, {})});
            reading.reports << std::exchange(said, {}) << index;
        } else if (message.type != QtDebugMsg) {
            reading.said << message.text.trimmed();
            said << index;
        }
    }
    std::sort(reading.available.begin(), reading.available.end());
    return reading;
}

QStringList reasons(const Reading &reading)
{
    QStringList reasons;
    for (const Attempt &attempt : reading.attempts)
        reasons << explain(attempt, reading.available);
    return reasons;
}

} // namespace

QString whatIsMissing(const QList<Message> &messages)
{
    Reading reading = read(messages);
    const QStringList missing = reasons(reading);
    if (missing.isEmpty())
        return u"no platform plugin of Qt started (Qt: %1)"_s.arg(
            (reading.said << reading.fatal.section(u'\n', 0, 0)).join(u" / "_s));
    return missing.join(u"; "_s);
}

QString whatWasMissing(const QList<Message> &messages, const QString &platform,
                       QList<qsizetype> *reports)
{
    const Reading reading = read(messages);
    *reports = reading.reports;
    if (reading.attempts.isEmpty())
        return {};
    return u"%1; the window opens on %2"_s.arg(reasons(reading).join(u"; "_s), platform);
}

} // namespace display
