// Texts that the whole program shares and that never change: the kind identifiers the map
// servers report, the clipboard format names of projects and items, the help viewer's
// empty page.
#pragma once

// Returned by each map server's kind operation.
inline constexpr const wchar_t kGarminMapServerKind[] = L"ac810161-df8d-4379-a8e5-542b56a935aa";
inline constexpr const wchar_t kWorldMapServerKind[] = L"cbc6bb23-034d-4bf8-9d0c-d25a586c3cb1";
inline constexpr const wchar_t kTop50MapServerKind[] = L"12b3a1e1-8819-4ea3-8ddb-1642e2dc372e";

// The clipboard formats of GPX text, registered in this order.
inline constexpr const wchar_t* kClipboardFormatNames[] = {
    L"GPX Project", L"GPX Waypoints", L"GPX Routes", L"GPX Tracks", L"GPX Track Segments",
};

// The page the help viewer fills: an empty HTML document.
inline constexpr const wchar_t kHelpPageTemplate[] = L"<!DOCTYPE html>\r\n<html>\r\n<head>\r\n"
                                                     L"<meta charset=\"utf-8\">\r\n<title>\r\n</title>\r\n"
                                                     L"<style>\r\n</style>\r\n</head>\r\n<body>\r\n"
                                                     L"</body>\r\n</html>\r\n";
