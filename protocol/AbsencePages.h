#pragma once
// What the pages of the team calendar window and its naming dialog share.

#include <QColor>
#include <QString>

class QPushButton;
class QWidget;

namespace absencepages
{

// The selected day's cells in the team grid, and its legend field.
inline const QColor SelectedCell = QColor::fromRgb(0x80, 0x00, 0x80); // $800080
// The import list's column widths when none are stored, in data column order (the
// reserved column included).
inline constexpr int ImportColumnDefaults[8] = {130, 80, 70, 100, 60, 120, 100, 60};

// A push button with its objectName and, unless tag is 0, the text id that names it.
QPushButton *button(QWidget *parent, const char *name, int tag, const QString &caption = QString());

// Newer colleague files from the publish folders that are in use, fetched by the refresh
// chain's worker: a slow or unreachable network folder never holds up the window, which
// shows what it has and fills in when files arrive.
void fetchFromPublishFolders();

} // namespace absencepages
