#pragma once
// Curves in device coordinates: Bezier flattening and points and Bezier
// approximations of elliptic arcs. Angles are in radians and grow
// counter-clockwise on the screen (y grows downward): the point of angle a
// on the ellipse with centre (cx, cy) is (cx + rx cos a, cy - ry sin a).

#include <vector>

#include "platform/gdi/devicecontext/DeviceDrawing.h"

// Appends the flattened cubic segment p0..p3 after p0 (p0 itself is not
// appended), no point farther than tolerance pixels from the curve.
void FlattenBezier(std::vector<DevicePoint>& out, DevicePoint p0, DevicePoint p1, DevicePoint p2, DevicePoint p3,
                   double tolerance = 0.25);

// Appends points of the elliptic arc from angle start sweeping sweep (both
// ends included), close enough that no chord strays 0.1 pixel from the arc.
void AppendEllipseArc(std::vector<DevicePoint>& out, double cx, double cy, double rx, double ry, double start,
                      double sweep);

// Appends the Bezier control points (three per segment, the start point not
// included) of the arc, one segment per quarter turn or less.
void AppendArcBeziers(std::vector<DevicePoint>& out, double cx, double cy, double rx, double ry, double start,
                      double sweep);

// The angle of the ray from the centre through (x, y) where it meets the
// ellipse of radii (rx, ry).
double EllipseRayAngle(double cx, double cy, double rx, double ry, double x, double y);
