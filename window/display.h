// What kept Qt from opening a window on each platform it tried, said in one line from what Qt
// itself reported.
#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

namespace display {

// One message Qt sent while the application was being made.
struct Message
{
    QtMsgType type;
    QString category;
    QString text;
};

// What is missing, from Qt's messages up to its fatal one: for each platform Qt tried, in its
// order, the plugin that is not installed (and the Debian package that brings it), the
// platform name that does not exist, or the display that did not answer.
QString whatIsMissing(const QList<Message> &messages);

// Where Qt opened its window on `platform` after the platforms it tried first failed (as a
// Wayland session without qt6-wayland opens on X11): the same, ending with the platform taken,
// or nothing where none failed. `reports` gets the indexes of the messages it stands for.
QString whatWasMissing(const QList<Message> &messages, const QString &platform,
                       QList<qsizetype> *reports);

} // namespace display
