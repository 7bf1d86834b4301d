#include "imaging/face_crop.h"

#include <QFileInfo>
#include <QStringList>
#include <algorithm>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/objdetect.hpp>
#include <vector>

namespace imaging {

namespace {

// Debian's opencv-data, or where a hand-built OpenCV installs it. The second cascade finds faces the first
// misses (drawn, turned a little, in strong light); it is asked only when the first finds none.
const QStringList kCascadeFolders{QStringLiteral("/usr/share/opencv4/haarcascades/"),
                                  QStringLiteral("/usr/local/share/opencv4/haarcascades/")};
const QStringList kCascades{QStringLiteral("haarcascade_frontalface_default.xml"),
                            QStringLiteral("haarcascade_frontalface_alt2.xml")};

// Detection runs on a copy this size at most: faces on a card are large, and it keeps a photo under 20 ms.
constexpr int kDetectSide = 480;
// The face takes about this share of the card's height, so a small face in a wide photo is brought closer,
// but never by cutting the card out of less than this share of the picture's height (it would turn soft).
constexpr double kFaceShare = 0.38;
constexpr double kLeastShare = 0.4;
// A found face whose centre lies lower than this share of the picture's height is not taken for one.
constexpr double kLowestFaceCentre = 0.6;

// One set of classifiers per thread: detection changes their internal buffers.
std::vector<cv::CascadeClassifier>& classifiers() {
    thread_local std::vector<cv::CascadeClassifier> cascades;
    thread_local bool tried = false;
    if (!tried) {
        tried = true;
        for (const QString& name : kCascades) {
            for (const QString& folder : kCascadeFolders) {
                const QString file = folder + name;
                cv::CascadeClassifier cascade;
                if (QFileInfo(file).isFile() && cascade.load(file.toStdString())) {
                    cascades.push_back(cascade);
                    break;
                }
            }
        }
    }
    return cascades;
}

}  // namespace

QRectF findFace(const QImage& picture) {
    if (picture.isNull() || classifiers().empty()) {
        return {};
    }
    try {
        QImage grey = picture.convertToFormat(QImage::Format_Grayscale8);
        if (std::max(grey.width(), grey.height()) > kDetectSide) {
            grey = grey.scaled(kDetectSide, kDetectSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        }
        const cv::Mat view(grey.height(), grey.width(), CV_8UC1, grey.bits(), static_cast<size_t>(grey.bytesPerLine()));
        cv::Mat equalised;
        cv::equalizeHist(view, equalised);
        const int least = std::max(24, std::min(grey.width(), grey.height()) / 12);
        std::vector<cv::Rect> faces;
        for (cv::CascadeClassifier& cascade : classifiers()) {
            cascade.detectMultiScale(equalised, faces, 1.1, 5, 0, cv::Size(least, least));
            std::erase_if(faces, [&](const cv::Rect& face) {
                return !isPortraitFace(QRectF(
                    static_cast<double>(face.x) / grey.width(), static_cast<double>(face.y) / grey.height(),
                    static_cast<double>(face.width) / grey.width(), static_cast<double>(face.height) / grey.height()));
            });
            if (!faces.empty()) {
                break;
            }
        }
        if (faces.empty()) {
            return {};
        }
        const cv::Rect largest = *std::max_element(
            faces.begin(), faces.end(), [](const cv::Rect& a, const cv::Rect& b) { return a.area() < b.area(); });
        return {static_cast<double>(largest.x) / grey.width(), static_cast<double>(largest.y) / grey.height(),
                static_cast<double>(largest.width) / grey.width(), static_cast<double>(largest.height) / grey.height()};
    } catch (const cv::Exception&) {
        return {};  // a picture the detector cannot take is shown from its upper centre
    }
}

bool isPortraitFace(const QRectF& face) {
    return !face.isEmpty() && face.center().y() <= kLowestFaceCentre;
}

QRectF cardCrop(const QSize& picture, const QRectF& face, double aspect) {
    const double width = std::max(1, picture.width());
    const double height = std::max(1, picture.height());
    // The largest card the picture holds.
    QSizeF crop = width / height > aspect ? QSizeF(height * aspect, height) : QSizeF(width, width / aspect);
    QPointF centre(width / 2, crop.height() / 2 + (height - crop.height()) * 0.15);
    if (!face.isEmpty()) {
        const QRectF found(face.x() * width, face.y() * height, face.width() * width, face.height() * height);
        const double wanted = std::max(found.height() / kFaceShare, height * kLeastShare);
        if (wanted < crop.height()) {
            crop = QSizeF(wanted * aspect, wanted);
        }
        // The eyes a little above the middle, as a portrait photographer frames them.
        centre = QPointF(found.center().x(), found.center().y() + crop.height() * 0.08);
    }
    const double left = std::clamp(centre.x() - crop.width() / 2, 0.0, width - crop.width());
    const double top = std::clamp(centre.y() - crop.height() / 2, 0.0, height - crop.height());
    return {QPointF(left, top), crop};
}

QImage cardImage(const QImage& picture, const QRectF& face, const QSize& card) {
    if (picture.isNull() || card.isEmpty()) {
        return {};
    }
    const QRect crop = cardCrop(picture.size(), face, double(card.width()) / card.height()).toRect() & picture.rect();
    const QImage cut = picture.copy(crop);
    return cut.size() == card ? cut : cut.scaled(card, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

}  // namespace imaging
