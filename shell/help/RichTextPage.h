// The help page as Qt's rich-text engine can show it. That engine knows neither "display:
// none" nor ":nth-child", so the two rules of the style sheet that use them are done in the
// markup instead: the table of contents loses its first entry (the page's own title, which
// the page shows above it), and every second row of a table body is marked as even.
#pragma once

#include <string>

std::string AdaptPageForRichText(std::string page);
