// The FIELD=TEXT answers of `dialog milestones|rename|planner` (DocToolForms.cpp).
#pragma once

#include <string>

#include "DocTool.h"

namespace lvtool {

// "FIELD=…", a field name of letters before the "=".
bool IsFieldAnswer(const std::string& word);
// words: "dialog", the kind, then FIELD=TEXT words. False with a message on a bad field.
bool QueueFormAnswer(DocSession& session, const Words& words, std::string& error);
// The same for `dialog point FIELD=TEXT...` (DocPointList.cpp).
bool QueuePointAnswer(DocSession& session, const Words& words, std::string& error);

} // namespace lvtool
