/*
 * Reads an input box's starting value from the profile section named in the request and writes it
 * back on confirmation; an empty section turns the remembering off, so the request's own value is
 * used and nothing is stored.
 */
#include "core/ui/InputBoxModel.h"

#include "model/settings/Profile.h"

namespace {

const wchar_t kValueKey[] = L"Value";
const wchar_t kCheckedKey[] = L"Checked";

} // namespace

std::wstring InputBoxModel::GetInitialText() const
{
    if (m_request.section.empty())
        return m_request.initial;
    return ProfileGetString(m_request.section, kValueKey, m_request.initial);
}

bool InputBoxModel::Confirm(IDialogOwner& box, const std::wstring& text)
{
    // The validator runs before the write, so a refused text does not replace the remembered one.
    if (m_request.validator && !m_request.validator(box, text))
        return false;
    if (!m_request.section.empty())
        ProfileWriteString(m_request.section, kValueKey, text);
    return true;
}

bool InputBoxModel::GetInitialChecked(const CheckedInputRequest& request)
{
    if (request.section.empty())
        return request.checked;
    return ProfileGetInt(request.section, kCheckedKey, request.checked ? 1 : 0) != 0;
}

void InputBoxModel::RememberChecked(const CheckedInputRequest& request)
{
    if (!request.section.empty())
        ProfileWriteInt(request.section, kCheckedKey, request.checked ? 1 : 0);
}
