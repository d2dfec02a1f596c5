#pragma once
// The engine's integer and colour mathematics: a fixed-point logarithm and the
// power-curve table built from it without floating point, the natural cubic
// spline of the tone curves, RGB/HSV in whole degrees, histogram statistics,
// the colour-region test and the clamp of the decided parameters.

#include <cstdint>

struct PceTuning;
struct PceDecidedParams;

// 5000 x ln p rounded, for the 97 primes 2 .. 509.
extern const int32_t PceLnTable[97];

// 5000 x ln n by prime factorisation; n >= 1. A prime factor above 509
// contributes nothing.
int32_t PceLn5000(int32_t n);
// 255 x (i / 255)^(a / 2048) for i = 0..255, integer only.
void PceBuildPowerTable(int32_t a, int32_t out[256]);

// Natural cubic spline: m receives each knot's second derivative / 6.
// 0, or 1107 when a work block cannot be had.
int32_t PceSplineSolve(const int32_t* xs, const int32_t* ys, double* m, int32_t n);
int32_t PceSplineEval(const int32_t* xs, const int32_t* ys, const double* m, int32_t n, int32_t x);

// Hue in whole degrees 0..359, -1 for grey; value and saturation 0..255.
void PceRgbToHsv(uint8_t r, uint8_t g, uint8_t b, int32_t* hue, int32_t* value, int32_t* saturation);
void PceHsvToRgb(int32_t hue, int32_t value, int32_t saturation, int32_t* r, int32_t* g, int32_t* b);

int32_t PceHistMean(const uint32_t* hist, uint32_t total);
int32_t PceRangeMean(const uint32_t* hist, uint32_t ignored, int32_t length, int32_t start, int32_t end);
int32_t PceRangeVariance(const uint32_t* hist, uint32_t total, int32_t length, int32_t start, int32_t end);
int32_t PceLowEndPoint(const uint32_t* hist, uint32_t total, uint32_t divisor, int32_t end, int32_t start,
                       int32_t wrapEnd);
int32_t PceHighEndPoint(const uint32_t* hist, uint32_t total, uint32_t divisor, int32_t top, int32_t low,
                        int32_t high);

// 1 when the sample lies in colour region `region` (0..7) of the tuning's
// region table, else 0.
int32_t PceInColourRegion(const PceTuning* tuning, int32_t region, int32_t hue, int32_t saturation, int32_t value);

// Brings the decided parameters back into range before the execution tables
// are built; 1202 for a null record.
int32_t PceClampToneParams(PceDecidedParams* params);
