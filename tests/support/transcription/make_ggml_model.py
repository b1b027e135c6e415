#!/usr/bin/python3
"""Writes a whisper.cpp GGML model with seeded random weights.

The header's mel filters and tokenizer vocabulary come from a tokenizer-only GGML file
(whisper.cpp ships such files for its own tests); the dimensions are shrunk to what the
caller asks for and every tensor is appended in the layout whisper.cpp's loader expects.
The model decodes nonsense, but every call, parameter, segment and timing path is real.

With --sentence the decoder instead says that sentence, confidently, whatever the audio: its
first layer's feed-forward block maps each token to the next one of the sentence and every
attention output is zero, so no temperature fallback fires. The encoder and the cross-attention
still run at full size, so a decode costs what a trained model's decode of as many tokens costs.
Each word must be one token of the vocabulary, and no token may appear twice.
"""
import argparse
import re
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


def shrunk_vocab(vocab, count):
    n, = struct.unpack_from("<i", vocab, 0)
    offset = 4
    for _ in range(min(n, count)):
        length, = struct.unpack_from("<I", vocab, offset)
        offset += 4 + length
    return struct.pack("<i", min(n, count)) + vocab[4:offset]


def token_ids(vocab):
    n, = struct.unpack_from("<i", vocab, 0)
    offset, ids = 4, {}
    for i in range(n):
        length, = struct.unpack_from("<I", vocab, offset)
        ids[vocab[offset + 4:offset + 4 + length]] = i
        offset += 4 + length
    return ids


def special_ids(n_vocab):
    """The ids whisper.cpp gives its special tokens for a vocabulary of this size."""
    multilingual = n_vocab >= 51865
    shift = 1 if multilingual else 0
    dt = (n_vocab - 51765 - 1 - 98) if multilingual else 0
    return {"eot": 50256 + shift, "translate": 50357 + dt, "transcribe": 50358 + dt, "not": 50362 + dt}


def sentence_chain(sentence, vocab, n_vocab):
    """(previous token, next token) pairs that spell the sentence after the task prompt."""
    ids = token_ids(vocab)
    words = re.findall(r" ?[^ .,!?]+|[.,!?]", sentence if sentence.startswith(" ") else " " + sentence)
    tokens = []
    for word in words:
        if word.encode() not in ids:
            sys.exit(f"--sentence: {word!r} is not one token of the vocabulary")
        tokens.append(ids[word.encode()])
    if len(set(tokens)) != len(tokens):
        sys.exit("--sentence: every token may appear only once")
    special = special_ids(n_vocab)
    chain = [(special[key], tokens[0]) for key in ("transcribe", "translate", "not")]
    chain += list(zip(tokens, tokens[1:] + [special["eot"]]))
    return chain, tokens + [special["eot"]]


def layer_norm(x):
    return (x - x.mean()) / np.sqrt(x.var() + 1e-5)


def gelu(x):
    return 0.5 * x * (1.0 + np.tanh(np.sqrt(2.0 / np.pi) * (x + 0.044715 * x ** 3)))


def speak_sentence(name, data, chain, said, embedding, n_state):
    """The decoder's tensors for --sentence; `embedding` is filled when the token table passes."""
    if name == "decoder.token_embedding.weight":
        rng = np.random.default_rng(12345)
        for token in said:
            row = rng.normal(0, 1, n_state)
            data[token] = 3.0 * row / np.linalg.norm(row)
        embedding["table"] = data
        return data
    if name == "decoder.positional_embedding" or ".out.weight" in name or ".out.bias" in name:
        return np.zeros_like(data)
    if name.endswith("ln.weight"):
        return np.ones_like(data) if name.startswith("decoder.") else data
    if name.endswith("ln.bias"):
        return np.zeros_like(data) if name.startswith("decoder.") else data
    if not name.startswith("decoder.blocks."):
        return data
    first = name.startswith("decoder.blocks.0.")
    table = embedding["table"].astype(np.float32)
    bias = 0.5 * np.sqrt(n_state)
    if name.endswith("mlp.0.weight"):
        out = np.zeros_like(data)
        if first:
            for k, (previous, _) in enumerate(chain):
                out[k] = layer_norm(table[previous]) / np.sqrt(n_state)
        return out
    if name.endswith("mlp.0.bias"):
        return np.full_like(data, -bias)
    if name.endswith("mlp.2.weight"):
        out = np.zeros_like(data)
        if first:
            active = gelu(np.sqrt(n_state) - bias)
            for k, (previous, following) in enumerate(chain):
                out[:, k] = (2.0 * table[following] - table[previous]) / active
        return out
    if name.endswith("mlp.2.bias"):
        return np.zeros_like(data)
    return data


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--tokenizer", required=True, help="tokenizer-only GGML file")
    ap.add_argument("--out", required=True)
    ap.add_argument("--state", type=int, default=64)
    ap.add_argument("--heads", type=int, default=2)
    ap.add_argument("--layers", type=int, default=1)
    ap.add_argument("--f32", action="store_true", help="store big weights as f32 instead of f16")
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--sentence", help="what the decoder says in any audio (see above)")
    ap.add_argument("--n-vocab", type=int, help="a vocabulary of this many tokens (the first ones kept)")
    ap.add_argument("--text-ctx", type=int, help="a text context of this many tokens")
    args = ap.parse_args()

    hp, filters, vocab = read_header(args.tokenizer)
    hp[2] = hp[6] = args.state
    hp[3] = hp[7] = args.heads
    hp[4] = hp[8] = args.layers
    hp[10] = 0 if args.f32 else 1
    if args.n_vocab is not None:
        hp[0] = args.n_vocab
        vocab = shrunk_vocab(vocab, args.n_vocab)
    if args.text_ctx is not None:
        hp[5] = args.text_ctx
    big_type = np.float32 if args.f32 else np.float16

    rng = np.random.default_rng(args.seed)
    chain, said = sentence_chain(args.sentence, vocab, hp[0]) if args.sentence else (None, None)
    embedding = {}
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
            if chain:
                data = speak_sentence(name, data, chain, said, embedding, args.state).astype(np.float32)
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
