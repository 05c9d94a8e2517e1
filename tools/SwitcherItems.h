#pragma once
// What the selector keeps with each entry of its lists, shared by its files.

#include <Qt>

namespace selectoritems
{

// The entry of the client bar among the program's own windows.
inline constexpr int ClientEntryId = 1000;
enum ItemRole { IdRole = Qt::UserRole, FlagARole, TextARole, FlagBRole, TextBRole, ImageRole, WindowRole };

} // namespace selectoritems

// Only the selector's own files include this header; they name the roles without the prefix.
using selectoritems::ClientEntryId;
using selectoritems::FlagARole;
using selectoritems::FlagBRole;
using selectoritems::IdRole;
using selectoritems::ImageRole;
using selectoritems::TextARole;
using selectoritems::TextBRole;
using selectoritems::WindowRole;
