// `lvtool doc` verbs of the course wizard and the OpenStreetMap export:
//   course ITEM tcx|fit|gpx OUT [FIELD=VALUE...]   opens the wizard on the item, sets the
//   course ITEM preview [FIELD=VALUE...]           fields, saves (or previews), closes it
//   osm-export OUT [ITEM]                          converts (the project unless ITEM is
//                                                  given), prints the report, saves OUT
// Fields: name (the course name), close, profile (creates a profile of that name from the
// values, as "+" does), and the profile's maxTrackpointsEnabled,
// maxTrackpoints, maxSegmentLengthEnabled, maxSegmentLength, maxSegmentLengthUnit,
// averageSpeedMode, averageSpeed, averageSpeedUnit, updateElevationMode. Questions take
// the queued "answer" lines; the wizard's profiles live in the settings store (--ini).
// Printed: the profile list as the wizard opens ("profile\tINDEX\tNAME", "*" after the
// selected one), "course\tsaved|previewed|stopped", a preview's points as
// "preview\tNAME\tCOMMENT\tLAT\tLON\tELE\tTIME", the report's lines as "osm\tLINE".
#include <cstdio>
#include <sstream>

#include "DocText.h"
#include "DocTool.h"
#include "core/CourseWizard.h"
#include "formats/IsoTime.h"
#include "formats/OsmXmlConverter.h"
#include "model/items/Wpts.h"
#include "model/text/Format.h"
#include "model/text/TextEncoding.h"

namespace lvtool {
namespace {

// Stands in for the wizard's window. Message boxes go to the session's fake frame, the file prompt
// is answered with the path of the command line, and a preview becomes printed lines. It borrows
// the session by reference, so it must not outlive it.
class ScriptHost : public ICourseWizardHost {
public:
    // For a preview the path is empty, since that form of the verb reads no OUT.
    ScriptHost(DocSession& session, std::wstring path) : m_session(session), m_path(std::move(path)) {}
    BoxAnswer MessageBox(std::wstring_view text, std::wstring_view caption, BoxIcon icon,
                         BoxButtons buttons) override
    {
        return m_session.fakes.frame.MessageBox(text, caption, icon, buttons);
    }
    // The suggested name, filter and folder key are printed so that a script can check them, but
    // they have no say in the answer, which is the path given at construction.
    std::wstring PromptFileName(const FilePrompt& prompt, const std::wstring& fileName) override
    {
        DocSession::Print("save-as\t" + Escaped(fileName) + "\t" + Escaped(prompt.filter) + "\t" +
                          Escaped(prompt.folderKey));
        return m_path;
    }
    // A point without elevation or time keeps its tabs and leaves the column empty, so a reader
    // can rely on column positions.
    void ShowPreview(const Wpts& points, const std::wstring& caption) override
    {
        DocSession::Print("preview-caption\t" + Escaped(caption));
        for (unsigned i = 0; i < points.m_points.GetCount(); ++i) {
            const Waypoint& p = *points.m_points.GetAt(i);
            DocSession::Print("preview\t" + Escaped(p.Name()) + "\t" + Escaped(p.Comment()) + "\t" +
                              StrFormatA("%.8lf\t%.8lf\t", p.m_lat, p.m_lon) +
                              (p.HasElevation() ? StrFormatA("%.1lf", p.m_ele) : std::string()) + "\t" +
                              (p.HasTime() ? FormatIsoTime(p.m_time) : std::string()));
        }
    }

private:
    DocSession& m_session;
    std::wstring m_path;
};

// Sets one FIELD=VALUE word on the open wizard. A false return comes with a message in error, and
// the field named is then left as it was.
bool SetField(CourseWizard& wizard, const std::string& word, std::string& error)
{
    // The first '=' splits the word, so a value may hold more of them: "name=a=b" sets the name to
    // "a=b".
    const size_t eq = word.find('=');
    if (eq == std::string::npos) {
        error = "expected FIELD=VALUE, not '" + word + "'";
        return false;
    }
    const std::string key = word.substr(0, eq);
    const std::wstring value = Utf8ToWide(word.substr(eq + 1));
    // A reference to the wizard's own values: each assignment below takes effect at once, with no
    // later step to apply it.
    CourseProfile& v = wizard.Values();
    int number = 0;
    // Tried on every word, but only integer() looks at the outcome, so the text fields take values
    // that are not numbers. An empty value reads as no number.
    const bool isNumber = std::sscanf(word.c_str() + eq + 1, "%d", &number) == 1;
    auto integer = [&](int& field) {
        if (!isNumber)
            error = key + " takes a number";
        field = number;
        return isNumber;
    };
    if (key == "name")
        wizard.CourseName() = value;
    else if (key == "profile")
        return true; // after every value is set
    else if (key == "close") {
        // Read through a local because the option is set from a comparison; any number but 0 turns
        // it on.
        int close = 0;
        if (!integer(close))
            return false;
        wizard.CloseAfterSaving() = close != 0;
    } else if (key == "maxTrackpointsEnabled")
        return integer(v.maxTrackpointsEnabled);
    else if (key == "maxTrackpoints")
        v.maxTrackpoints = value;
    else if (key == "maxSegmentLengthEnabled")
        return integer(v.maxSegmentLengthEnabled);
    else if (key == "maxSegmentLength")
        v.maxSegmentLength = value;
    else if (key == "maxSegmentLengthUnit")
        return integer(v.maxSegmentLengthUnit);
    else if (key == "averageSpeedMode")
        return integer(v.averageSpeedMode);
    else if (key == "averageSpeed")
        v.averageSpeed = value;
    else if (key == "averageSpeedUnit")
        return integer(v.averageSpeedUnit);
    else if (key == "updateElevationMode")
        return integer(v.updateElevationMode);
    else {
        error = "no field '" + key + "'";
        return false;
    }
    return true;
}

// Runs the wizard from opening to closing in one verb. Words are used up from left to right
// through pos: the item, the format, OUT unless previewing, then the fields.
bool Course(DocSession& s, const Words& words, const std::string&, std::string& error)
{
    size_t pos = 1;
    MetaItem item;
    if (!DocumentItem(s, words, pos, item, error))
        return false;
    if (pos >= words.size())
        return false;
    const std::string format = words[pos++];
    // "fit" and "preview" both keep this default, so a preview passes Fit to MakeCourse as well.
    CourseWizard::Format kind = CourseWizard::Format::Fit;
    const bool preview = format == "preview";
    if (format == "tcx")
        kind = CourseWizard::Format::Tcx;
    else if (format == "gpx")
        kind = CourseWizard::Format::Gpx;
    else if (format != "fit" && !preview)
        return false;
    std::wstring out;
    if (!preview) {
        if (pos >= words.size())
            return false;
        out = PathArg(words[pos++]);
    }
    // Declared before the wizard, which holds its address, so that it is destroyed after it.
    ScriptHost host(s, out);
    CourseWizard wizard(item, &s.doc->GetSettings(), s.doc.get(), &host);
    wizard.Open();
    // Listed before any field is set, so the lines show the profiles and the selection as opening
    // left them.
    const std::vector<std::wstring> names = wizard.ProfileNames();
    for (size_t i = 0; i < names.size(); ++i)
        DocSession::Print("profile\t" + std::to_string(i) + "\t" + Escaped(names[i]) +
                          (static_cast<int>(i) == wizard.GetSelectedProfile() ? "\t*" : ""));
    for (size_t i = pos; i < words.size(); ++i)
        if (!SetField(wizard, words[i], error))
            return false;
    // Profiles need a second pass because they are made from the wizard's values. With
    // "profile=Bike averageSpeed=25" the first pass skips the profile and sets 25, and only then
    // is Bike created; the order of the words does not matter.
    for (size_t i = pos; i < words.size(); ++i)
        if (words[i].rfind("profile=", 0) == 0)
            wizard.CreateProfile(Utf8ToWide(words[i].substr(8)));
    // A stopped wizard is a result to print and not a failure of the verb, which still returns
    // true.
    const CourseWizard::Outcome outcome = wizard.MakeCourse(preview, kind);
    wizard.Close();
    DocSession::Print(std::string("course\t") + (outcome == CourseWizard::Outcome::Saved       ? "saved"
                                                 : outcome == CourseWizard::Outcome::Previewed ? "previewed"
                                                                                               : "stopped"));
    return true;
}

bool OsmExport(DocSession& s, const Words& words, const std::string&, std::string& error)
{
    if (!NeedDocument(s, error) || words.size() < 2)
        return false;
    MetaItem item;
    // The whole project is the default; ParseItem below replaces it when an ITEM is given.
    item.SetProject(&s.doc->GetProject());
    // Without ITEM, pos stays at 2 and equals the word count. With one, ParseItem moves it past
    // the item, and words left over fail the verb.
    size_t pos = 2;
    if (pos < words.size() && !ParseItem(s.doc->GetProject(), words, pos, item, error))
        return false;
    if (pos != words.size())
        return false;
    std::string xml, report;
    const bool ok = OsmXmlConverter::Convert(item, xml, report);
    // The report is printed even when the conversion failed, so that the script sees what it says.
    std::istringstream lines(report);
    for (std::string line; std::getline(lines, line);)
        DocSession::Print("osm\t" + line);
    if (ok) {
        // Zero means saved. Other codes are printed as part of the output, and the verb still
        // succeeds.
        const int code = OsmXmlConverter::Save(PathArg(words[1]), xml);
        if (code != 0)
            DocSession::Print("osm-export\terror " + std::to_string(code));
    }
    return true;
}

} // namespace
} // namespace lvtool

LV_DOC_VERB("course", "course ITEM tcx|fit|gpx OUT [FIELD=VALUE...] | course ITEM preview [FIELD=VALUE...]",
            lvtool::Course);
LV_DOC_VERB("osm-export", "osm-export OUT [ITEM]", lvtool::OsmExport);
