// Binary overlays of the Top50 map products, version 2.0: a header, then drawing records
// up to the end of the file. Lines, borders and polygons import as tracks; rectangles,
// circles and triangles as waypoints; texts and bitmaps are read past. An export writes
// the waypoints as circles and each route and track as a line. Nothing but positions and
// line colours (as colour numbers 1 to 9) is kept either way.
#pragma once

#include <list>
#include <memory>
#include <string>

#include "formats/Filter.h"

class FilterTop50Ovl2 : public Filter {
public:
    // The records, one class per record kind; each reads and writes its own bytes.
    class Header;
    class Object;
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

    explicit FilterTop50Ovl2(const DeviceTraits* traits = nullptr);

    void Reset() override {}
    // Empties the project and names it after the file, then reads the whole file; only a
    // file read to its end without fault adds items. Errors 2 (no path, unreadable file)
    // and 4 (a short header, an unknown record type, a record cut short, a position that
    // is not on the earth).
    bool Import(const std::wstring& path, ProjectData& project) override;
    // Writes the whole file to a temporary name beside it and renames it over the target.
    // Errors 2 (no path, or the file cannot be created there) and 5 (the write failed).
    bool Export(const std::wstring& path, const ProjectData& project) override;
    std::wstring GetFileTypes() const override;
    // The file starts with the version 2.0 magic.
    bool Probe(const std::wstring& path) override;
    std::unique_ptr<Filter> Clone() const override;

    // Import and Export on bytes in memory: ImportBytes appends the file's items to the
    // project (setting error 4 and adding nothing when the bytes are not a whole file),
    // ExportBytes gives the file of a project.
    bool ImportBytes(const char* begin, const char* end, ProjectData& project);
    static std::string ExportBytes(const ProjectData& project);

private:
    static bool ReadObjects(const char* begin, const char* end, ObjectList& objects);
    void ObjectsToProject(const ObjectList& objects, ProjectData& project) const;
    static void ProjectToObjects(const ProjectData& project, ObjectList& objects);
};
