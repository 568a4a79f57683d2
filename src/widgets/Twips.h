#pragma once

// The station's layouts are given in twips (1440 per inch); on screen they follow the
// screen's logical DPI (15 twips per pixel at 96 DPI).
namespace Twips {
int toPixelsX(int twips);
int toPixelsY(int twips);
int fromPixelsX(int pixels);
int fromPixelsY(int pixels);
} // namespace Twips
