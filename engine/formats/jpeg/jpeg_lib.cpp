/*
 * Binds libjpeg to the engine's streams and exceptions. Each wrapper method passes a capture-free
 * lambda to Guarded, which holds the only setjmp. ErrorExit and the stream callbacks longjmp back
 * there, Guarded returns false, and Check then throws using the context's stored message or
 * pending exception. The source reads the TStream in 64 KiB blocks and the destination writes in
 * 64 KiB blocks; both catch stream exceptions into the shared context, since these must not unwind
 * through the library's C frames. Warnings go through ReadWarning, which can end the operation the
 * same way.
 */
#include "formats/jpeg/jpeg_lib.h"

#include <jerror.h>

#include <algorithm>
#include <climits>

#include "format_errors.h"
#include "pg_stream.h"
#include "pixel_graphic.h"

namespace {

// Each source and destination manager embeds a buffer of this size, so every decoder or encoder
// carries 64 KiB.
constexpr std::size_t kStreamBufferSize = 64 * 1024;

using TLibOp = void (*)(void* object, void* arg);

// The only place that sets the jump target. `op` calls the library and
// nothing else, so the frames a longjmp leaves hold no C++ objects.
[[gnu::noinline]] bool Guarded(TJpegLibContext* context, TLibOp op, void* object, void* arg) {
  // setjmp returns nonzero only when ErrorExit or a stream callback has jumped back; the failure
  // details are then held in the context.
  if (setjmp(context->jump) != 0) return false;
  op(object, arg);
  return true;
}

// client_data is set to the owning context in each constructor before the library object is
// created.
TJpegLibContext* ContextOf(j_common_ptr cinfo) { return static_cast<TJpegLibContext*>(cinfo->client_data); }

// libjpeg requires error_exit not to return; the text and code are stored before the jump so
// RaiseFailure can report them.
void ErrorExit(j_common_ptr cinfo) {
  TJpegLibContext* context = ContextOf(cinfo);
  (*cinfo->err->format_message)(cinfo, context->message);
  context->messageCode = cinfo->err->msg_code;
  std::longjmp(context->jump, 1);
}

// False when the warning must end the operation; the exception to raise is
// then kept in the context.
bool ReactToWarning(TJpegLibContext* context, const char* text) noexcept {
  // ReadWarning either returns, meaning decoding continues, or throws. A throw must not escape
  // into the library, hence the catch-all and noexcept.
  try {
    ReadWarning<EPGJPGFileFormatReaderWriter>(context->warningAction, "JPG", text);
    return true;
  } catch (...) {
    context->pending = std::current_exception();
    return false;
  }
}

void OutputMessage(j_common_ptr cinfo) {
  TJpegLibContext* context = ContextOf(cinfo);
  // format_message writes up to JMSG_LENGTH_MAX bytes, so the buffer has exactly that size.
  char text[JMSG_LENGTH_MAX];
  (*cinfo->err->format_message)(cinfo, text);
  if (!ReactToWarning(context, text)) std::longjmp(context->jump, 1);
}

void InstallErrorManager(TJpegLibContext& context) {
  // The standard handlers are installed first; only the exit and output handlers are replaced, and
  // the other defaults stay.
  jpeg_std_error(&context.err);
  context.err.error_exit = ErrorExit;
  context.err.output_message = OutputMessage;
}

// Library working memory beyond the output rows: whole-image coefficient
// buffers of progressive and multi-scan files take up to two bytes per sample.
long LibraryMemoryLimit() {
  // For example, a MaxImageBytes of 100 MiB gives a 264 MiB limit; the clamp keeps the value
  // within long where long is 32 bits.
  const std::int64_t limit = MaxImageBytes * 2 + (std::int64_t{64} << 20);
  return static_cast<long>(std::min<std::int64_t>(limit, LONG_MAX));
}

}  // namespace

void TJpegLibContext::RaiseFailure() const {
  // A pending engine exception takes precedence over the library message; the two version codes
  // mean the header and library disagree on struct layout.
  if (pending) std::rethrow_exception(pending);
  if (messageCode == JERR_BAD_LIB_VERSION || messageCode == JERR_BAD_STRUCT_SIZE)
    throw EPGJPGFileFormatReaderWriter("JPG: Invalid library version");
  throw EPGJPGFileFormatReaderWriter(std::string("JPG: ") + message);
}

// ------------------------------------------------------------ decompression

struct TJpegDecompressor::TSource {
  jpeg_source_mgr pub{};  // first: the library sees only this part
  TStream* stream = nullptr;
  TJpegLibContext* context = nullptr;
  // Tells an empty stream (fatal) apart from one that ends mid-file (a warning and a fake end
  // marker).
  bool startOfFile = true;
  JOCTET buffer[kStreamBufferSize];
};

namespace {

// Returns the bytes read, 0 at the end of the stream, or -1 after storing the stream's exception
// as pending.
std::int64_t ReadStreamInto(TStream* stream, JOCTET* buffer, TJpegLibContext* context) noexcept {
  try {
    return stream->Read(buffer, static_cast<std::int64_t>(kStreamBufferSize));
  } catch (...) {
    context->pending = std::current_exception();
    return -1;
  }
}

}  // namespace

extern "C" {
static boolean JpegFillInput(j_decompress_ptr cinfo);
static void JpegSkipInput(j_decompress_ptr cinfo, long count);
static void JpegNoOp(j_decompress_ptr) {}
}

// A stream that ends early gets a fake end-of-image marker after the
// library's "premature end" warning, so the rows decoded so far survive.
static boolean JpegFillInput(j_decompress_ptr cinfo) {
  auto* source = reinterpret_cast<TJpegDecompressor::TSource*>(cinfo->src);
  std::int64_t got = ReadStreamInto(source->stream, source->buffer, source->context);
  // -1 means the stream threw; jumping out lets RaiseFailure rethrow the stored exception.
  if (got < 0) std::longjmp(source->context->jump, 1);
  if (got == 0) {
    // ERREXIT does not return: it reaches ErrorExit and jumps back to the guard.
    if (source->startOfFile) ERREXIT(cinfo, JERR_INPUT_EMPTY);
    // WARNMS can reach OutputMessage, which jumps out when the warning action refuses the warning;
    // otherwise decoding goes on with the fake marker.
    WARNMS(cinfo, JWRN_JPEG_EOF);
    // FF D9 is the end-of-image marker. Each later refill at end of stream supplies it again.
    source->buffer[0] = 0xFF;
    source->buffer[1] = JPEG_EOI;
    got = 2;
  }
  source->pub.next_input_byte = source->buffer;
  source->pub.bytes_in_buffer = static_cast<std::size_t>(got);
  source->startOfFile = false;
  return TRUE;
}

// Skips beyond the buffer refill it as needed. With 100,000 to skip and 10,000 buffered, the loop
// drops 10,000, then a full 65,536-byte block, and then advances 24,464 bytes into the next block.
static void JpegSkipInput(j_decompress_ptr cinfo, long count) {
  if (count <= 0) return;
  auto* source = reinterpret_cast<TJpegDecompressor::TSource*>(cinfo->src);
  while (count > static_cast<long>(source->pub.bytes_in_buffer)) {
    count -= static_cast<long>(source->pub.bytes_in_buffer);
    (void)JpegFillInput(cinfo);
  }
  source->pub.next_input_byte += count;
  source->pub.bytes_in_buffer -= static_cast<std::size_t>(count);
}

// The error manager and client_data must be in place before jpeg_create_decompress, which can
// already fail through ErrorExit.
TJpegDecompressor::TJpegDecompressor(TStream& stream, TPGWarningAction warningAction)
    : fSource(std::make_unique<TSource>()) {
  fContext.warningAction = warningAction;
  InstallErrorManager(fContext);
  fInfo.err = &fContext.err;
  fInfo.client_data = &fContext;
  Check(Guarded(
      &fContext, [](void* o, void*) { jpeg_create_decompress(static_cast<j_decompress_ptr>(o)); }, &fInfo, nullptr));
  // The library checks this limit when it sizes its whole-image buffers, which happens later in
  // Start.
  fInfo.mem->max_memory_to_use = LibraryMemoryLimit();
  fSource->stream = &stream;
  fSource->context = &fContext;
  fSource->pub.init_source = JpegNoOp;
  fSource->pub.fill_input_buffer = JpegFillInput;
  fSource->pub.skip_input_data = JpegSkipInput;
  // Restart-marker resynchronisation is left to libjpeg's own routine.
  fSource->pub.resync_to_restart = jpeg_resync_to_restart;
  fSource->pub.term_source = JpegNoOp;
  fInfo.src = &fSource->pub;
}

TJpegDecompressor::~TJpegDecompressor() {
  // The struct starts zeroed, so destroying a half-created one is safe too.
  jpeg_destroy_decompress(&fInfo);
}

void TJpegDecompressor::Check(bool ok) {
  if (!ok) fContext.RaiseFailure();
}

// Adds the bytes buffered to the rest of the stream; a negative Remaining counts as zero. For
// example, 8,000 buffered and 50,000 remaining give 58,000.
std::int64_t TJpegDecompressor::DataLeft() const {
  return static_cast<std::int64_t>(fSource->pub.bytes_in_buffer) + std::max<std::int64_t>(0, fSource->stream->Remaining());
}

void TJpegDecompressor::ReadHeader() {
  Check(Guarded(
      &fContext, [](void* o, void*) { jpeg_read_header(static_cast<j_decompress_ptr>(o), TRUE); }, &fInfo, nullptr));
}

void TJpegDecompressor::CalcOutputDimensions() {
  Check(Guarded(
      &fContext, [](void* o, void*) { jpeg_calc_output_dimensions(static_cast<j_decompress_ptr>(o)); }, &fInfo,
      nullptr));
}

void TJpegDecompressor::Start() {
  Check(Guarded(
      &fContext, [](void* o, void*) { jpeg_start_decompress(static_cast<j_decompress_ptr>(o)); }, &fInfo, nullptr));
}

namespace {
// Carries the arguments in and the row count out through Guarded's void pointer, since the lambda
// cannot capture.
struct TScanlineCall {
  JSAMPARRAY rows;
  JDIMENSION count;
  JDIMENSION done;
};
}  // namespace

// Check throws on failure, so the return is reached only after a completed library call.
int TJpegDecompressor::ReadScanlines(std::uint8_t** rows, int count) {
  TScanlineCall call{rows, static_cast<JDIMENSION>(count), 0};
  Check(Guarded(
      &fContext,
      [](void* o, void* a) {
        auto* c = static_cast<TScanlineCall*>(a);
        c->done = jpeg_read_scanlines(static_cast<j_decompress_ptr>(o), c->rows, c->count);
      },
      &fInfo, &call));
  return static_cast<int>(call.done);
}

void TJpegDecompressor::Finish() {
  Check(Guarded(
      &fContext, [](void* o, void*) { jpeg_finish_decompress(static_cast<j_decompress_ptr>(o)); }, &fInfo, nullptr));
}

void TJpegDecompressor::Abort() { jpeg_abort_decompress(&fInfo); }

// -------------------------------------------------------------- compression

struct TJpegCompressor::TDestination {
  jpeg_destination_mgr pub{};  // first: the library sees only this part
  TStream* stream = nullptr;
  TJpegLibContext* context = nullptr;
  JOCTET buffer[kStreamBufferSize];
};

namespace {

// Writes the whole count, or stores the exception and returns false so that the callback jumps
// out.
bool WriteStreamFrom(TStream* stream, const JOCTET* buffer, std::size_t count, TJpegLibContext* context) noexcept {
  try {
    stream->WriteBuffer(buffer, static_cast<std::int64_t>(count));
    return true;
  } catch (...) {
    context->pending = std::current_exception();
    return false;
  }
}

}  // namespace

extern "C" {
static void JpegInitDestination(j_compress_ptr cinfo);
static boolean JpegEmptyOutput(j_compress_ptr cinfo);
static void JpegTermDestination(j_compress_ptr cinfo);
}

// Called by jpeg_start_compress; at the start the whole buffer is free.
static void JpegInitDestination(j_compress_ptr cinfo) {
  auto* dest = reinterpret_cast<TJpegCompressor::TDestination*>(cinfo->dest);
  dest->pub.next_output_byte = dest->buffer;
  dest->pub.free_in_buffer = kStreamBufferSize;
}

// The library calls this only when the buffer is full, so all kStreamBufferSize bytes are written
// regardless of free_in_buffer.
static boolean JpegEmptyOutput(j_compress_ptr cinfo) {
  auto* dest = reinterpret_cast<TJpegCompressor::TDestination*>(cinfo->dest);
  if (!WriteStreamFrom(dest->stream, dest->buffer, kStreamBufferSize, dest->context))
    std::longjmp(dest->context->jump, 1);
  dest->pub.next_output_byte = dest->buffer;
  dest->pub.free_in_buffer = kStreamBufferSize;
  return TRUE;
}

// Called by jpeg_finish_compress; it writes only the used part, for example 1,536 bytes when
// 64,000 are still free.
static void JpegTermDestination(j_compress_ptr cinfo) {
  auto* dest = reinterpret_cast<TJpegCompressor::TDestination*>(cinfo->dest);
  const std::size_t used = kStreamBufferSize - dest->pub.free_in_buffer;
  if (used > 0 && !WriteStreamFrom(dest->stream, dest->buffer, used, dest->context))
    std::longjmp(dest->context->jump, 1);
}

// Same order as the decompressor: the error manager and client_data come before creation, which
// can already fail. No memory limit is set here.
TJpegCompressor::TJpegCompressor(TStream& stream, TPGWarningAction warningAction)
    : fDestination(std::make_unique<TDestination>()) {
  fContext.warningAction = warningAction;
  InstallErrorManager(fContext);
  fInfo.err = &fContext.err;
  fInfo.client_data = &fContext;
  Check(Guarded(
      &fContext, [](void* o, void*) { jpeg_create_compress(static_cast<j_compress_ptr>(o)); }, &fInfo, nullptr));
  fDestination->stream = &stream;
  fDestination->context = &fContext;
  fDestination->pub.init_destination = JpegInitDestination;
  fDestination->pub.empty_output_buffer = JpegEmptyOutput;
  fDestination->pub.term_destination = JpegTermDestination;
  fInfo.dest = &fDestination->pub;
}

TJpegCompressor::~TJpegCompressor() { jpeg_destroy_compress(&fInfo); }

void TJpegCompressor::Check(bool ok) {
  if (!ok) fContext.RaiseFailure();
}

// jpeg_set_defaults resets every compression parameter, so progression, quality and DCT method are
// set after it.
void TJpegCompressor::SetDefaults() {
  Check(Guarded(
      &fContext, [](void* o, void*) { jpeg_set_defaults(static_cast<j_compress_ptr>(o)); }, &fInfo, nullptr));
}

void TJpegCompressor::SimpleProgression() {
  Check(Guarded(
      &fContext, [](void* o, void*) { jpeg_simple_progression(static_cast<j_compress_ptr>(o)); }, &fInfo, nullptr));
}

namespace {
struct TQualityCall {
  int quality;
  boolean forceBaseline;
};
}  // namespace

// The library scales its standard quantisation tables by quality, on a 0 to 100 scale.
void TJpegCompressor::SetQuality(int quality, bool forceBaseline) {
  TQualityCall call{quality, forceBaseline ? TRUE : FALSE};
  Check(Guarded(
      &fContext,
      [](void* o, void* a) {
        auto* c = static_cast<TQualityCall*>(a);
        jpeg_set_quality(static_cast<j_compress_ptr>(o), c->quality, c->forceBaseline);
      },
      &fInfo, &call));
}

void TJpegCompressor::Start() {
  Check(Guarded(
      &fContext, [](void* o, void*) { jpeg_start_compress(static_cast<j_compress_ptr>(o), TRUE); }, &fInfo, nullptr));
}

void TJpegCompressor::WriteScanline(const std::uint8_t* row) {
  // jpeg_write_scanlines takes an array of non-const row pointers and only reads the row, so the
  // const_cast just fits the type.
  JSAMPROW rows[1] = {const_cast<JSAMPROW>(row)};
  Check(Guarded(
      &fContext,
      [](void* o, void* a) { jpeg_write_scanlines(static_cast<j_compress_ptr>(o), static_cast<JSAMPARRAY>(a), 1); },
      &fInfo, rows));
}

// jpeg_finish_compress writes the remaining data and the end marker, then calls
// JpegTermDestination.
void TJpegCompressor::Finish() {
  Check(Guarded(
      &fContext, [](void* o, void*) { jpeg_finish_compress(static_cast<j_compress_ptr>(o)); }, &fInfo, nullptr));
}
