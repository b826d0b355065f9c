#pragma once

#include <QPointF>
#include <QTransform>

#include <chrono>

class QImage;
class QPainter;

// The turn of an opened flip card: the front face turns away about its vertical axis, then the question face turns
// in until it faces the viewer, seen through a perspective of 0.001 per pixel of depth.
namespace CardFlipTransform {

constexpr std::chrono::milliseconds duration{520};
constexpr double perspective = 0.001;

struct Pose {
    bool questionFace = false; // else the front face
    double angle = 0; // radians about the vertical axis; 0 faces the viewer
};

// The ease-in-out cubic value of the turn's linear progress (0 … 1).
double eased(double progress);
// Below 0.5 of the eased value the front face turned by value × π, from 0.5 the question face by (1 − value) × π.
Pose poseAt(double easedValue);

// Maps a face drawn with its centre at the origin to the face turned by `angle` with its centre at `centre`.
// Qt's own rotation about the y axis fixes the viewer at 1024 pixels; this one keeps the card's 0.001.
QTransform faceTransform(QPointF centre, double angle);

// Draws the face (its centre at `centre`) turned by `angle`, smoothly scaled. Nothing at a right angle, where the
// face is seen edge on.
void paintFace(QPainter &painter, const QImage &face, QPointF centre, double angle);

} // namespace CardFlipTransform
