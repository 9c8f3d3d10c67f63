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

} // namespace

QString whatIsMissing(const QList<Message> &messages)
{
    static const QRegularExpression notFound(
        uR"re(^Could not find the Qt platform plugin "([^"]+)")re"_s);
    static const QRegularExpression notStarted(
        uR"re(^Could not load the Qt platform plugin "([^"]+)".* even though it was found)re"_s);
    static const QRegularExpression listed(uR"re(Available platform plugins are: ([^\n]*)\.)re"_s);
    QList<Attempt> attempts;
    QStringList said, available;
    QString fatal;
    for (const Message &message : messages) {
        if (message.type == QtFatalMsg) {
            fatal = message.text.trimmed();
            if (const auto match = listed.match(message.text); match.hasMatch())
                available = match.captured(1).split(u", "_s, Qt::SkipEmptyParts);
        } else if (message.category == loader) {
            // The loader's other texts are hints that hold whatever the cause (Qt 6.8 names
            // xcb-cursor0 whenever xcb fails), so they say nothing about this start.
            if (const auto match = notFound.match(message.text); match.hasMatch())
                attempts.append({match.captured(1), false, std::exchange(said, {})});
            else if (const auto started = notStarted.match(message.text); started.hasMatch())
                attempts.append({started.captured(1), true, std::exchange(said, {})});
        } else if (message.type != QtDebugMsg) {
            said << message.text.trimmed();
        }
    }
    std::sort(available.begin(), available.end());
    QStringList reasons;
    for (const Attempt &attempt : std::as_const(attempts))
        reasons << explain(attempt, available);
    if (reasons.isEmpty())
        return u"no platform plugin of Qt started (Qt: %1)"_s.arg(
            (said << fatal.section(u'\n', 0, 0)).join(u" / "_s));
    return reasons.join(u"; "_s);
}

} // namespace display
