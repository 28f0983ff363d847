// Owners of the C libraries' handles the writer holds (HarfBuzz, hb-subset,
// zlib): each handle is released once, on every way out, a thrown NoExacto
// included. Nothing in the writer calls a *_destroy or deflateEnd itself.
// Private to src/pdf: HarfBuzz's headers are not on the other layers' path.
#pragma once

#include <hb-subset.h>
#include <hb.h>
#include <zlib.h>

#include <memory>
#include <new>

template <auto Soltar> struct Soltador {
    template <typename T> void operator()(T* p) const { Soltar(p); }
};

using BlobHb = std::unique_ptr<hb_blob_t, Soltador<hb_blob_destroy>>;
using CaraHb = std::unique_ptr<hb_face_t, Soltador<hb_face_destroy>>;
using FuenteHb = std::unique_ptr<hb_font_t, Soltador<hb_font_destroy>>;
using FuncionesHb = std::unique_ptr<hb_font_funcs_t, Soltador<hb_font_funcs_destroy>>;
using BufferHb = std::unique_ptr<hb_buffer_t, Soltador<hb_buffer_destroy>>;
using EntradaSubconjuntoHb = std::unique_ptr<hb_subset_input_t, Soltador<hb_subset_input_destroy>>;
using PlanSubconjuntoHb = std::unique_ptr<hb_subset_plan_t, Soltador<hb_subset_plan_destroy>>;

inline void FinDeflate(z_stream_s* z) {
    deflateEnd(z);
    delete z;
}
using Deflate = std::unique_ptr<z_stream_s, Soltador<FinDeflate>>;

// A deflate stream at `nivel`, with a window of 2^`ventana` bytes and
// `memoria` for its hash. Throws std::bad_alloc when zlib cannot make one.
inline Deflate AbrirDeflate(int nivel, int ventana, int memoria) {
    auto z = std::make_unique<z_stream_s>(); // zeroed: zlib's own allocator
    if (deflateInit2(z.get(), nivel, Z_DEFLATED, ventana, memoria, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::bad_alloc();
    return Deflate(z.release());
}
