#!/usr/bin/python3
"""Writes a whisper.cpp GGML model with seeded random weights.

The header's mel filters and tokenizer vocabulary come from a tokenizer-only GGML file
(whisper.cpp ships such files for its own tests); the dimensions are shrunk to what the
caller asks for and every tensor is appended in the layout whisper.cpp's loader expects.
The model decodes nonsense, but every call, parameter, segment and timing path is real.
"""
import argparse
import struct
import sys

import numpy as np

GGML_MAGIC = 0x67676D6C


def read_header(path):
    with open(path, "rb") as f:
        data = f.read()
    magic, = struct.unpack_from("<I", data, 0)
    if magic != GGML_MAGIC:
        sys.exit(f"{path}: not a GGML file")
    hparams = list(struct.unpack_from("<11i", data, 4))
    offset = 4 + 11 * 4
    n_mel, n_fft = struct.unpack_from("<ii", data, offset)
    offset += 8 + n_mel * n_fft * 4
    filters = data[4 + 11 * 4:offset]
    n_vocab, = struct.unpack_from("<i", data, offset)
    start = offset
    offset += 4
    for _ in range(n_vocab):
        length, = struct.unpack_from("<I", data, offset)
        offset += 4 + length
    vocab = data[start:offset]
    return hparams, filters, vocab


def tensors(hp):
    n_vocab, n_audio_ctx, n_state, _, n_audio_layer, n_text_ctx, _, _, n_text_layer, n_mels, _ = hp
    # (name, numpy shape, big weight stored in the model's float type)
    yield "encoder.positional_embedding", (n_audio_ctx, n_state), False
    yield "encoder.conv1.weight", (n_state, n_mels, 3), True
    yield "encoder.conv1.bias", (n_state, 1), False
    yield "encoder.conv2.weight", (n_state, n_state, 3), True
    yield "encoder.conv2.bias", (n_state, 1), False
    yield "encoder.ln_post.weight", (n_state,), False
    yield "encoder.ln_post.bias", (n_state,), False
    for i in range(n_audio_layer):
        p = f"encoder.blocks.{i}."
        yield from block(p, "attn", n_state, with_mlp=True)
    yield "decoder.positional_embedding", (n_text_ctx, n_state), False
    yield "decoder.token_embedding.weight", (n_vocab, n_state), True
    yield "decoder.ln.weight", (n_state,), False
    yield "decoder.ln.bias", (n_state,), False
    for i in range(n_text_layer):
        p = f"decoder.blocks.{i}."
        yield from block(p, "attn", n_state, with_mlp=True)
        yield from block(p, "cross_attn", n_state, with_mlp=False)


def block(prefix, attn, n_state, with_mlp):
    if with_mlp:
        yield prefix + "mlp_ln.weight", (n_state,), False
        yield prefix + "mlp_ln.bias", (n_state,), False
        yield prefix + "mlp.0.weight", (4 * n_state, n_state), True
        yield prefix + "mlp.0.bias", (4 * n_state,), False
        yield prefix + "mlp.2.weight", (n_state, 4 * n_state), True
        yield prefix + "mlp.2.bias", (n_state,), False
    yield prefix + attn + "_ln.weight", (n_state,), False
    yield prefix + attn + "_ln.bias", (n_state,), False
    yield prefix + attn + ".query.weight", (n_state, n_state), True
    yield prefix + attn + ".query.bias", (n_state,), False
    yield prefix + attn + ".key.weight", (n_state, n_state), True
    yield prefix + attn + ".value.weight", (n_state, n_state), True
    yield prefix + attn + ".value.bias", (n_state,), False
    yield prefix + attn + ".out.weight", (n_state, n_state), True
    yield prefix + attn + ".out.bias", (n_state,), False


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--tokenizer", required=True, help="tokenizer-only GGML file")
    ap.add_argument("--out", required=True)
    ap.add_argument("--state", type=int, default=64)
    ap.add_argument("--heads", type=int, default=2)
    ap.add_argument("--layers", type=int, default=1)
    ap.add_argument("--f32", action="store_true", help="store big weights as f32 instead of f16")
    ap.add_argument("--seed", type=int, default=1)
    args = ap.parse_args()

    hp, filters, vocab = read_header(args.tokenizer)
    hp[2] = hp[6] = args.state
    hp[3] = hp[7] = args.heads
    hp[4] = hp[8] = args.layers
    hp[10] = 0 if args.f32 else 1
    big_type = np.float32 if args.f32 else np.float16

    rng = np.random.default_rng(args.seed)
    with open(args.out, "wb") as out:
        out.write(struct.pack("<I", GGML_MAGIC))
        out.write(struct.pack("<11i", *hp))
        out.write(filters)
        out.write(vocab)
        for name, shape, big in tensors(hp):
            if name.endswith("ln.weight") or name.endswith("ln_post.weight") or "_ln.weight" in name:
                data = np.ones(shape, dtype=np.float32) + rng.normal(0, 0.02, shape).astype(np.float32)
            else:
                scale = 1.0 / np.sqrt(shape[-1]) if len(shape) > 1 else 0.02
                data = rng.normal(0, scale, shape).astype(np.float32)
            data = data.astype(big_type if big else np.float32)
            ftype = (0 if data.dtype == np.float32 else 1)
            name_bytes = name.encode()
            out.write(struct.pack("<iii", len(shape), len(name_bytes), ftype))
            for dim in reversed(shape):
                out.write(struct.pack("<i", dim))
            out.write(name_bytes)
            data.tofile(out)


if __name__ == "__main__":
    main()
