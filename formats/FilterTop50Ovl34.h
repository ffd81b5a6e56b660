// Binary overlays of the Top50 map products, versions 3.0 and 4.0 (one instance serves one
// version): a header with the map name and the record counts, group records, then the
// drawing records. Colours are stored as colour values. Lines, borders and polygons import
// as tracks (a polygon flagged as closed gets its first point again at the end);
// rectangles, circles and triangles as waypoints; groups, texts and bitmaps are read past.
// An export writes the waypoints as circles and each route and track as a line.
#pragma once

#include <list>
#include <memory>
#include <string>

#include "formats/Filter.h"

class FilterTop50Ovl34 : public Filter {
public:
    // The records, one class per record kind; each reads and writes its own bytes.
    class Header;
    class Object;
    class Group;
    class GraphicObject;
    class Line;
    class Border;
    class Polygon;
    class Rectangle;
    class Circle;
    class Triangle;
    class Text;
    class Bitmap;
    using ObjectList = std::list<std::unique_ptr<Object>>;

    // A version other than 3 or 4 becomes 4.
    FilterTop50Ovl34(const DeviceTraits* traits, int version);

    int GetVersion() const { return m_version; }

    void Reset() override {}
    // Empties the project and names it after the file, then reads the counted records;
    // only when all of them were read without fault are items added. Either version's
    // file reads through either instance. Errors 2 (no path, unreadable file) and 4 (a
    // short or invalid header, fewer records than counted, an unknown record type, a
    // record cut short, a position that is not on the earth).
    bool Import(const std::wstring& path, ProjectData& project) override;
    // Writes the whole file to a temporary name beside it and renames it over the target.
    // Errors 2 (no path, or the file cannot be created there) and 5 (the write failed).
    bool Export(const std::wstring& path, const ProjectData& project) override;
    std::wstring GetFileTypes() const override;
    // The file starts with the magic of this instance's version.
    bool Probe(const std::wstring& path) override;
    std::unique_ptr<Filter> Clone() const override;

    // Import and Export on bytes in memory: ImportBytes appends the file's items to the
    // project (setting error 4 and adding nothing when the bytes are not a whole file),
    // ExportBytes gives the file of a project.
    bool ImportBytes(const char* begin, const char* end, ProjectData& project);
    std::string ExportBytes(const ProjectData& project) const;

private:
    static bool ReadObjects(const char* begin, const char* end, ObjectList& objects);
    void ObjectsToProject(const ObjectList& objects, ProjectData& project) const;
    static void ProjectToObjects(const ProjectData& project, ObjectList& objects);

    int m_version;
};
