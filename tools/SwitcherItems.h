#pragma once
// What the selector keeps with each entry of its lists, shared by its files.

#include <Qt>

namespace selectoritems
{

// The entry of the client bar among the program's own windows.
inline constexpr int ClientEntryId = 1000;
enum ItemRole { IdRole = Qt::UserRole, FlagARole, TextARole, FlagBRole, TextBRole, ImageRole, WindowRole };

} // namespace selectoritems
