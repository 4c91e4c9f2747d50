// A 1920 × 1080 screen JPEG (about 200 KB) into the default 200 × 130 thumbnail bitmap: our path
// against loading with QImage and scaling smoothly, against QImageReader with a scaled size,
// and against a bare libjpeg-turbo decode at 1/8, the bound for any path (the entropy decoding
// that no scaling avoids).
#include "pcs/PictureFit.h"
#include "pcs/ThumbnailPainter.h"
#include "ScreenPicture.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

namespace {

const QSize Thumbnail(200, 130);

// A busy screen: text, gradients and the simulator's desktop, so the file is of a realistic
// size for its quality.
QByteArray screenJpeg()
{
    static const QByteArray jpeg = [] {
        sim::PcState pc;
        pc.name = QStringLiteral("r101-pc07");
        pc.user = QStringLiteral("anna.101");
        QImage screen = sim::drawScreen(pc, QSize(1920, 1080), QDateTime::currentDateTime());
        QPainter painter(&screen);
        QLinearGradient gradient(0, 0, 1920, 1080);
        gradient.setColorAt(0, QColor(30, 60, 120, 120));
        gradient.setColorAt(1, QColor(200, 120, 40, 120));
        painter.fillRect(QRect(0, 600, 1920, 480), gradient);
        painter.setPen(Qt::black);
        for (int line = 0; line < 60; ++line)
            painter.drawText(40, 40 + line * 17, QStringLiteral("%1 Lorem ipsum dolor sit amet, consectetur "
                                                                "adipiscing elit, sed do eiusmod tempor %2")
                                                     .arg(line)
                                                     .arg(line * 7919));
        painter.end();
        return sim::encodeJpeg(screen, 75);
    }();
    return jpeg;
}

void drawLikeThePanel(QImage &bitmap, const QImage &picture)
{
    const QRect target = FitPictureRect(bitmap.width(), bitmap.height(), picture.width(), picture.height());
    ThumbnailPainter::Clear(bitmap, ThumbnailSilver);
    QPainter painter(&bitmap);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, picture);
}

void OurPath(benchmark::State &state)
{
    const QByteArray jpeg = screenJpeg();
    QImage bitmap(Thumbnail, QImage::Format_RGB32);
    for (auto _ : state) {
        if (!ThumbnailPainter::Draw(bitmap, jpeg))
            state.SkipWithError("decode failed");
        benchmark::DoNotOptimize(bitmap.constBits());
    }
    state.counters["jpeg_bytes"] = double(jpeg.size());
}

void QImageLoadAndSmoothScale(benchmark::State &state)
{
    const QByteArray jpeg = screenJpeg();
    QImage bitmap(Thumbnail, QImage::Format_RGB32);
    for (auto _ : state) {
        QImage picture;
        picture.loadFromData(jpeg, "JPEG");
        const QRect target = FitPictureRect(bitmap.width(), bitmap.height(), picture.width(), picture.height());
        drawLikeThePanel(bitmap, picture.scaled(target.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        benchmark::DoNotOptimize(bitmap.constBits());
    }
}

void QImageReaderScaledSize(benchmark::State &state)
{
    QByteArray jpeg = screenJpeg();
    QImage bitmap(Thumbnail, QImage::Format_RGB32);
    for (auto _ : state) {
        QBuffer buffer(&jpeg);
        QImageReader reader(&buffer, "JPEG");
        const QSize source = reader.size();
        const QRect target = FitPictureRect(bitmap.width(), bitmap.height(), source.width(), source.height());
        reader.setScaledSize(target.size());
        drawLikeThePanel(bitmap, reader.read());
        benchmark::DoNotOptimize(bitmap.constBits());
    }
}

struct BareError
{
    jpeg_error_mgr pub;
    std::jmp_buf jump;
};

[[noreturn]] void bareFail(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<BareError *>(info->err)->jump, 1);
}

void BareLibjpegEighth(benchmark::State &state)
{
    const QByteArray jpeg = screenJpeg();
    std::vector<unsigned char> rows;
    for (auto _ : state) {
        jpeg_decompress_struct info{};
        BareError error;
        info.err = jpeg_std_error(&error.pub);
        error.pub.error_exit = bareFail;
        if (setjmp(error.jump)) {
            jpeg_destroy_decompress(&info);
            state.SkipWithError("decode failed");
            break;
        }
        jpeg_create_decompress(&info);
        jpeg_mem_src(&info, reinterpret_cast<const unsigned char *>(jpeg.constData()), (unsigned long)jpeg.size());
        jpeg_read_header(&info, TRUE);
        info.scale_num = 1;
        info.scale_denom = 8;
        jpeg_start_decompress(&info);
        rows.resize(std::size_t(info.output_width) * info.output_components * info.output_height);
        while (info.output_scanline < info.output_height) {
            JSAMPROW row = rows.data() + std::size_t(info.output_scanline) * info.output_width * info.output_components;
            jpeg_read_scanlines(&info, &row, 1);
        }
        jpeg_finish_decompress(&info);
        jpeg_destroy_decompress(&info);
        benchmark::DoNotOptimize(rows.data());
    }
}

BENCHMARK(OurPath)->Unit(benchmark::kMicrosecond);
BENCHMARK(QImageLoadAndSmoothScale)->Unit(benchmark::kMicrosecond);
BENCHMARK(QImageReaderScaledSize)->Unit(benchmark::kMicrosecond);
BENCHMARK(BareLibjpegEighth)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    // Fonts for the drawn screen need a GUI application; no window is ever shown.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
