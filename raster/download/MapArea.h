// The area of a web-map download: a centre, a size in pixels and a web zoom level, and the
// table that ties zoom levels to scale denominators.
#pragma once

struct MapArea {
    double lat = 0; // degrees
    double lon = 0;
    int width = 0; // pixels
    int height = 0;
    int zoom = 0; // web zoom level

    // Fills the area, the centre brought into range: a latitude that is not a number
    // becomes 0 and one beyond ±90 is clamped; a longitude that is not a number becomes 0
    // and one outside [-180, 180) is moved by whole turns into it.
    void Set(double latitude, double longitude, int w, int h, int level);
};

// The scale denominator of a web zoom level: the table of levels 0..18 (400,000,000 down
// to 1,600), halved once per level above 18; a negative level gives the first entry.
double ZoomToScale(int zoom);
// The level 0..18 whose scale is nearest to the denominator by ratio; 0 above 400,000,000.
int ScaleToZoom(double scale);
