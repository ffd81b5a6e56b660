#include "core/ui/InputBoxModel.h"

#include "model/settings/Profile.h"

namespace {

const wchar_t kValueKey[] = L"Value";

} // namespace

std::wstring InputBoxModel::GetInitialText() const
{
    if (m_request.section.empty())
        return m_request.initial;
    return ProfileGetString(m_request.section, kValueKey, m_request.initial);
}

bool InputBoxModel::Confirm(IDialogOwner& box, const std::wstring& text)
{
    if (m_request.validator && !m_request.validator(box, text))
        return false;
    if (!m_request.section.empty())
        ProfileWriteString(m_request.section, kValueKey, text);
    return true;
}
