// The drawing transform from part coordinates to pixels of the graphics
// screen, and the conversion between a travel in inches and motor steps.
#pragma once

#include "model/records.h"

namespace orvane {

// What places a drawing on the screen. Pixels are reals; the graphics layer
// rounds them when it plots.
struct DrawingTransform {
  double scale = 0;           // pixels per inch along Z
  double last_pixel_row = 0;  // of the graphics mode; X = 0 falls on it
  double aspect_factor = 0;   // vertical over horizontal pixel density
};

// Z grows to the right from column 0.
double ColumnOf(const DrawingTransform& t, double z);
// X grows up the screen from the bottom row, an inch as tall as one of Z is wide.
double RowOf(const DrawingTransform& t, double x);

// Steps Per Revolution (U) x inches x Screw Pitch (T). Callers round the
// result to a step count; a negative travel gives a negative count.
double InchesToSteps(const SystemParameters& p, double inches);
// The inverse; fails with code 11 when U or T is 0.
double StepsToInches(const SystemParameters& p, double steps);

}  // namespace orvane
