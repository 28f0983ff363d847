// Owners of the C libraries' handles the writer holds (HarfBuzz, hb-subset,
// libdeflate): each handle is released once, on every way out, a thrown
// NoExacto included. Nothing in the writer calls a *_destroy or *_free itself.
// Private to src/pdf: HarfBuzz's headers are not on the other layers' path.
#pragma once

#include <hb-subset.h>
#include <hb.h>
#include <libdeflate.h>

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
using ConjuntoHb = std::unique_ptr<hb_set_t, Soltador<hb_set_destroy>>;
using EntradaSubconjuntoHb = std::unique_ptr<hb_subset_input_t, Soltador<hb_subset_input_destroy>>;
using PlanSubconjuntoHb = std::unique_ptr<hb_subset_plan_t, Soltador<hb_subset_plan_destroy>>;

using Deflate = std::unique_ptr<libdeflate_compressor, Soltador<libdeflate_free_compressor>>;

// A compressor at `nivel` (1 to 12). Throws std::bad_alloc when libdeflate
// cannot make one.
inline Deflate AbrirDeflate(int nivel) {
    Deflate d(libdeflate_alloc_compressor(nivel));
    if (!d)
        throw std::bad_alloc();
    return d;
}
