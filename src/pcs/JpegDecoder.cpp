#include "pcs/JpegDecoder.h"

#include "pcs/PictureFit.h"

#include <QtGlobal>

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

namespace {

struct ErrorManager
{
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

[[noreturn]] void failDecode(j_common_ptr info)
{
    auto *manager = reinterpret_cast<ErrorManager *>(info->err);
    (*info->err->format_message)(info, manager->message);
    std::longjmp(manager->jump, 1);
}

void onMessage(j_common_ptr info, int level)
{
    // Level -1 is a warning about the data (corrupt, truncated); trace levels are ignored.
    if (level < 0)
        failDecode(info);
}

// Everything the decode touches lives here, outside the frame that calls setjmp, so a longjmp
// leaves no C++ object half-changed in a register.
struct Session
{
    jpeg_decompress_struct info;
    ErrorManager errors;
    jpeg_progress_mgr progress;
    QByteArrayView data;
    QSize thumbnail;
    DecodedJpeg result;
};

// Far beyond any screen, yet a header of a few bytes can claim 65535 × 65535: without a limit a
// broken or hostile picture would have us allocate gigabytes before the data runs out.
constexpr qint64 MaxSourcePixels = qint64(8192) * 8192;

// What libjpeg itself may allocate for one picture. A baseline picture streams through a few
// rows at a time; a progressive one keeps every coefficient until its last scan (2 bytes per
// sample), so this admits a progressive 4K screen and refuses an 8192 × 8192 one before a single
// scan is read. Our output buffer is not counted here: MaxSourcePixels bounds it.
constexpr long MemoryBudgetBytes = 64L * 1024 * 1024;
// An encoder writes about ten scans; thousands of tiny scans would make a small file cost each
// one a pass over the whole picture.
constexpr int MostScans = 64;

void watchScans(j_common_ptr info)
{
    const auto *decompress = reinterpret_cast<j_decompress_ptr>(info);
    if (decompress->input_scan_number > MostScans) {
        auto *manager = reinterpret_cast<ErrorManager *>(info->err);
        std::snprintf(manager->message, sizeof manager->message, "more than %d scans", MostScans);
        std::longjmp(manager->jump, 1);
    }
}

constexpr J_COLOR_SPACE OutputSpace = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? JCS_EXT_BGRX : JCS_EXT_XRGB;

bool runDecode(Session &s)
{
    if (setjmp(s.errors.jump))
        return false;
    jpeg_create_decompress(&s.info);
    s.info.mem->max_memory_to_use = MemoryBudgetBytes;
    s.progress.progress_monitor = watchScans;
    s.info.progress = &s.progress;
    jpeg_mem_src(&s.info, reinterpret_cast<const unsigned char *>(s.data.data()),
                 static_cast<unsigned long>(s.data.size()));
    jpeg_read_header(&s.info, TRUE);
    s.result.sourceSize = QSize(int(s.info.image_width), int(s.info.image_height));
    if (qint64(s.info.image_width) * s.info.image_height > MaxSourcePixels) {
        s.result.error = QStringLiteral("picture too large: %1 x %2")
                             .arg(s.info.image_width)
                             .arg(s.info.image_height);
        return false;
    }

    int numerator = 8;
    if (s.thumbnail.isValid()) {
        const QRect drawn = FitPictureRect(s.thumbnail.width(), s.thumbnail.height(),
                                           s.result.sourceSize.width(), s.result.sourceSize.height());
        numerator = JpegScaleNumerator(s.result.sourceSize, drawn.size());
    }
    s.info.scale_num = unsigned(numerator);
    s.info.scale_denom = 8;
    s.info.out_color_space = OutputSpace;
    // A thumbnail is scaled down anyway: the plain chroma upsampling (which libjpeg-turbo
    // merges with the colour conversion) and the fast integer transform lose nothing visible
    // there and save a good part of what is not entropy decoding.
    if (numerator < 8) {
        s.info.do_fancy_upsampling = FALSE;
        s.info.dct_method = JDCT_IFAST;
    }
    jpeg_start_decompress(&s.info);

    const int width = int(s.info.output_width);
    const int height = int(s.info.output_height);
    s.result.size = QSize(width, height);
    s.result.pixels.resize(qsizetype(width) * height * 4);
    auto *bytes = reinterpret_cast<unsigned char *>(s.result.pixels.data());
    while (s.info.output_scanline < s.info.output_height) {
        JSAMPROW row = bytes + qsizetype(s.info.output_scanline) * width * 4;
        jpeg_read_scanlines(&s.info, &row, 1);
    }
    jpeg_finish_decompress(&s.info);
    return true;
}

} // namespace

int JpegScaleNumerator(QSize source, QSize needed)
{
    for (int numerator = 1; numerator < 8; ++numerator) {
        // libjpeg rounds scaled dimensions up.
        const int width = (source.width() * numerator + 7) / 8;
        const int height = (source.height() * numerator + 7) / 8;
        if (width >= needed.width() && height >= needed.height())
            return numerator;
    }
    return 8;
}

DecodedJpeg DecodeJpeg(QByteArrayView data, QSize thumbnail)
{
    Session s{};
    s.data = data;
    s.thumbnail = thumbnail;
    if (data.isEmpty()) {
        s.result.error = QStringLiteral("empty file");
        return s.result;
    }
    s.info.err = jpeg_std_error(&s.errors.pub);
    s.errors.pub.error_exit = failDecode;
    s.errors.pub.emit_message = onMessage;
    const bool decoded = runDecode(s);
    // Safe after a failed create too: it only releases what was allocated.
    jpeg_destroy_decompress(&s.info);
    if (!decoded) {
        if (s.result.error.isEmpty())
            s.result.error = QString::fromLocal8Bit(s.errors.message);
        s.result.pixels.clear();
    }
    return std::move(s.result);
}
