// The course wizard's logic, without a window: turns one route, track or track segment
// into a course file (FIT, GPX or TCX) or a preview, working on a copy of its points, and
// keeps named profiles of its values in the settings store. The project and its undo
// history are never touched. The dialog (core/ui/CDlgCourseWizard) shows the values and
// forwards its buttons here; lvtool drives it the same way.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/CourseProfile.h"
#include "core/services/IMainFrame.h"
#include "model/items/MetaItem.h"

class IElevationProvider;
class Settings;
class Wpts;

// What the wizard asks of its window.
class ICourseWizardHost {
public:
    virtual ~ICourseWizardHost() = default;
    virtual BoxAnswer MessageBox(std::wstring_view text, std::wstring_view caption, BoxIcon icon,
                                 BoxButtons buttons) = 0;
    // A save dialog proposing `fileName`; empty when nothing was chosen.
    virtual std::wstring PromptFileName(const FilePrompt& prompt, const std::wstring& fileName) = 0;
    // The read-only point list, modal.
    virtual void ShowPreview(const Wpts& points, const std::wstring& caption) = 0;
    // Puts the focus on the control whose value was refused.
    virtual void FocusField(int /*controlId*/) {}
    virtual void BeginWaitCursor() {}
    virtual void EndWaitCursor() {}
    // The elevation lookup may have raised another window.
    virtual void BringToFront() {}
};

class CourseWizard {
public:
    // Control ids of the fields a message names.
    enum Field : int {
        kFieldCourseName = 1009,
        kFieldMaxTrackpoints = 1277,
        kFieldMaxSegmentLength = 1281,
        kFieldAverageSpeed = 1273,
    };
    enum class Format : int { Tcx = 0, Fit = 1, Gpx = 2 };
    enum class Outcome { Stopped, Previewed, Saved };

    static constexpr const wchar_t* kSection = L"Appearance\\DlgCourseWizard";

    CourseWizard(const MetaItem& item, const Settings* settings, IElevationProvider* elevation,
                 ICourseWizardHost* host);

    // Opening: the course name from the item, the defaults, the stored profiles and the
    // selection. Closing: stores the values and writes the profiles back.
    void Open();
    void Close();

    // The "&Default" values (the selection and the course name stay).
    void SetDefaults();

    // The values on the controls; the profile's name field is not used.
    CourseProfile& Values() { return m_values; }
    std::wstring& CourseName() { return m_courseName; }
    bool& CloseAfterSaving() { return m_closeAfterSaving; }

    // The names of the profile list, in the map's order (the empty name is never listed),
    // and the selected one's index there (-1 for none).
    std::vector<std::wstring> ProfileNames() const;
    int GetSelectedProfile() const { return m_selected; }
    // Stores the values under the selected name, then selects and applies the entry.
    void SelectProfile(int index);
    // A new profile named `name` from the values, after the checks of a name; false, with a
    // message, when the name is refused.
    bool CreateProfile(const std::wstring& name);
    // Removes the selected profile; nothing is selected afterwards, the values stay.
    void DeleteProfile();
    bool ApplyProfile(const std::wstring& name);
    void StoreProfile(const std::wstring& name);
    std::wstring SaveProfiles() const { return SaveCourseProfiles(m_profiles); }
    bool LoadProfiles(std::wstring_view text) { return LoadCourseProfiles(m_profiles, text); }
    const CourseProfileMap& Profiles() const { return m_profiles; }

    // Processes a copy of the item and shows it (preview) or saves it in the format.
    Outcome MakeCourse(bool preview, Format format);

private:
    struct Plan {
        uint32_t maxTrackpoints = 0; // 0: off
        double maxSegmentLength = 0; // metres; 0: off
        double speed = -1;           // m/s; negative: no times are set
        bool obtainElevation = false;
    };

    bool CheckName();
    bool MakePlan(Plan& plan);
    bool Error(const std::wstring& text);
    bool FieldError(const wchar_t* format, int field);
    std::wstring SelectedName() const;
    void MarkLegs(Wpts& points, double maxLength) const;
    bool Save(Wpts& points, Format format, const std::wstring& path);

    MetaItem m_item;
    const Settings* m_settings;
    IElevationProvider* m_elevation;
    ICourseWizardHost* m_host;
    CourseProfileMap m_profiles;
    int m_selected = -1;
    CourseProfile m_values;
    std::wstring m_courseName;
    bool m_closeAfterSaving = true;
};
