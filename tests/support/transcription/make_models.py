"""Writes a tiny four-stage encoder-decoder model folder for the transcriber's tests.

usage: make_models.py FOLDER [OPTIONS_JSON]

The decoder's logits come from a fixed table indexed by how many cache rows are filled, so
the tokens it emits are known in advance and only come out right when the key/value caches
really carry each step's state into the next one. Options (all optional):
  precision       "float32" (default) or "float16": the decoder's caches, mask and logits
  sequence        generated pieces, each a piece or [piece, log-probability]; default
                  ["▁Hello", "▁world", "<0x21>", "<|endoftext|>"]
  detect          a language code the decoder's next-token scores favour after the prefix
  cache_length    decoder_max_len (default 32)
  drop_key        a top-level manifest key to leave out
  drop_piece      a vocabulary piece to leave out
  drop_checksum   "decoder" (or another stage) to leave out of checksums.json
  digest          true: checksums.json holds SHA-256 digests of the packages
  encoder_outputs manifest output names of the encoder
  extra_pieces    pieces appended to the vocabulary (for sequences of other words)
  window          samples per chunk (default 2000), a multiple of 8
"""
import hashlib
import json
import math
import os
import sys

import numpy as np
import onnx
from onnx import TensorProto, helper, numpy_helper

SAMPLE_RATE = 1000
WINDOW = 2000
OVERLAP = 500
FRAMES = 8
HEAD = 2
LANGS = ["ar", "de", "el", "en", "es", "fr", "it", "ja", "ko", "nl", "pl", "pt", "vi", "zh"]
PROMPT_LENGTH = 9


def vocabulary(drop, extra=()):
    pieces = ["<pad>", "<|endoftext|>", "<|startofcontext|>", "<|startoftranscript|>", "<|emo:undefined|>"]
    pieces += ["<|%s|>" % c for c in LANGS] + ["<|unklang|>"]
    pieces += ["<|pnc|>", "<|nopnc|>", "<|noitn|>", "<|notimestamp|>", "<|nodiarize|>"]
    pieces += ["\u2581Hello", "\u2581world", "<0x21>", "\u2581a", "\u2581b", "<0xC3>", "<0xA9>"]
    pieces += list(extra)
    return [p if p != drop else "<unused>" for p in pieces]


def const(name, array):
    return helper.make_node("Constant", [], [name], value=numpy_helper.from_array(array, name + "_value"))


def save(graph, path):
    model = helper.make_model(graph, opset_imports=[helper.make_opsetid("", 17)])
    model.ir_version = 8
    onnx.checker.check_model(model)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    onnx.save(model, path)


def frontend(path):
    step = WINDOW // FRAMES
    nodes = [
        const("shape", np.array([1, FRAMES, step], dtype=np.int64)),
        helper.make_node("Reshape", ["audio", "shape"], ["framed"]),
        helper.make_node("ReduceMean", ["framed"], ["features"], axes=[2], keepdims=0),
        const("step", np.array([step], dtype=np.int32)),
        helper.make_node("Div", ["audio_length", "step"], ["feature_length"]),
    ]
    graph = helper.make_graph(
        nodes, "frontend",
        [helper.make_tensor_value_info("audio", TensorProto.FLOAT, [1, WINDOW]),
         helper.make_tensor_value_info("audio_length", TensorProto.INT32, [1])],
        [helper.make_tensor_value_info("features", TensorProto.FLOAT, [1, FRAMES]),
         helper.make_tensor_value_info("feature_length", TensorProto.INT32, [1])])
    save(graph, path)


def encoder(path):
    nodes = [
        const("axes", np.array([2], dtype=np.int64)),
        helper.make_node("Unsqueeze", ["features", "axes"], ["column"]),
        helper.make_node("Concat", ["column", "column"], ["hidden_states"], axis=2),
        helper.make_node("Cast", ["feature_length"], ["frame_count"], to=TensorProto.FLOAT),
    ]
    graph = helper.make_graph(
        nodes, "encoder",
        [helper.make_tensor_value_info("features", TensorProto.FLOAT, [1, FRAMES]),
         helper.make_tensor_value_info("feature_length", TensorProto.INT32, [1])],
        [helper.make_tensor_value_info("hidden_states", TensorProto.FLOAT, [1, FRAMES, HEAD]),
         helper.make_tensor_value_info("frame_count", TensorProto.FLOAT, [1])])
    save(graph, path)


def projector(path):
    nodes = [
        const("shape", np.array([1, 1, FRAMES, HEAD], dtype=np.int64)),
        helper.make_node("Reshape", ["hidden_states", "shape"], ["cross_k"]),
        helper.make_node("Reshape", ["hidden_states", "shape"], ["cross_v"]),
    ]
    graph = helper.make_graph(
        nodes, "projector",
        [helper.make_tensor_value_info("hidden_states", TensorProto.FLOAT, [1, FRAMES, HEAD])],
        [helper.make_tensor_value_info("cross_k", TensorProto.FLOAT, [1, 1, FRAMES, HEAD]),
         helper.make_tensor_value_info("cross_v", TensorProto.FLOAT, [1, 1, FRAMES, HEAD])])
    save(graph, path)


def score_for(log_probability, vocabulary_size):
    # The score of the chosen token, all others 0, that gives it this log-probability.
    return math.log((vocabulary_size - 1) / (math.exp(-log_probability) - 1))


def logits_table(options, pieces, cache_length):
    v = len(pieces)
    table = np.zeros((cache_length, v), dtype=np.float64)
    ids = {p: i for i, p in enumerate(pieces)}
    if options.get("detect"):
        table[2, ids["<|%s|>" % options["detect"]]] = 12.0
    sequence = options.get("sequence", ["\u2581Hello", "\u2581world", "<0x21>", "<|endoftext|>"])
    for n, entry in enumerate(sequence):
        row = PROMPT_LENGTH - 1 + n
        if row >= cache_length:
            break
        piece, log_probability = (entry, -0.001) if isinstance(entry, str) else entry
        table[row, ids[piece]] = score_for(log_probability, v)
    return table


def decoder(path, options, pieces, cache_length):
    f16 = options.get("precision") == "float16"
    dt = TensorProto.FLOAT16 if f16 else TensorProto.FLOAT
    npdt = np.float16 if f16 else np.float32
    v = len(pieces)
    table = logits_table(options, pieces, cache_length).astype(npdt)
    cache_shape = [1, 1, cache_length, HEAD]
    nodes = [
        helper.make_node("Cast", ["position"], ["pos64"], to=TensorProto.INT64),
        const("rows", np.arange(cache_length, dtype=np.int64)),
        helper.make_node("Equal", ["rows", "pos64"], ["is_row"]),
        helper.make_node("Cast", ["is_row"], ["row_flat"], to=dt),
        const("row_shape", np.array([1, 1, cache_length, 1], dtype=np.int64)),
        helper.make_node("Reshape", ["row_flat", "row_shape"], ["row"]),
        helper.make_node("Add", ["cache_k", "row"], ["cache_k_out"]),
        helper.make_node("Cast", ["token"], ["token_f"], to=dt),
        helper.make_node("Mul", ["row", "token_f"], ["token_row"]),
        helper.make_node("Add", ["cache_v", "token_row"], ["cache_v_out"]),
        # The table row is 2 * position - (filled rows - 1), counting the rows filled in the
        # cache that came in plus this step: it is the position only when every earlier step
        # wrote its own row and the caches carried them here.
        const("zero_dt", np.array(0, dtype=npdt)),
        helper.make_node("Greater", ["cache_k_out", "zero_dt"], ["written"]),
        helper.make_node("Cast", ["written"], ["written_f"], to=TensorProto.FLOAT),
        helper.make_node("ReduceSum", ["written_f"], ["filled2"], keepdims=0),
        const("half", np.array(0.5, dtype=np.float32)),
        helper.make_node("Mul", ["filled2", "half"], ["filled"]),
        const("one", np.array(1.0, dtype=np.float32)),
        helper.make_node("Sub", ["filled", "one"], ["last_row"]),
        helper.make_node("Cast", ["position"], ["position_f1"], to=TensorProto.FLOAT),
        helper.make_node("ReduceSum", ["position_f1"], ["position_f"], keepdims=0),
        const("two", np.array(2.0, dtype=np.float32)),
        helper.make_node("Mul", ["position_f", "two"], ["twice_position"]),
        helper.make_node("Sub", ["twice_position", "last_row"], ["index_f"]),
        helper.make_node("Cast", ["index_f"], ["index"], to=TensorProto.INT64),
        const("table", table),
        helper.make_node("Gather", ["table", "index"], ["scores"], axis=0),
        const("logits_shape", np.array([1, v], dtype=np.int64)),
        helper.make_node("Reshape", ["scores", "logits_shape"], ["raw_logits"]),
        # The mask and the cross-attention inputs take part without changing the scores.
        const("zero", np.array(0, dtype=npdt)),
        helper.make_node("Max", ["mask", "zero"], ["mask_floor"]),
        helper.make_node("ReduceSum", ["mask_floor"], ["mask_term"], keepdims=0),
        helper.make_node("Add", ["raw_logits", "mask_term"], ["masked"]),
        helper.make_node("Concat", ["cross_k", "cross_v"], ["cross"], axis=3),
        helper.make_node("ReduceMin", ["cross"], ["cross_min"], keepdims=0),
        const("zero32", np.array(0.0, dtype=np.float32)),
        helper.make_node("Mul", ["cross_min", "zero32"], ["cross_term32"]),
        helper.make_node("Cast", ["cross_term32"], ["cross_term"], to=dt),
        helper.make_node("Add", ["masked", "cross_term"], ["logits"]),
    ]
    graph = helper.make_graph(
        nodes, "decoder",
        [helper.make_tensor_value_info("cross_k", TensorProto.FLOAT, [1, 1, FRAMES, HEAD]),
         helper.make_tensor_value_info("cross_v", TensorProto.FLOAT, [1, 1, FRAMES, HEAD]),
         helper.make_tensor_value_info("token", TensorProto.INT32, [1, 1]),
         helper.make_tensor_value_info("cache_k", dt, cache_shape),
         helper.make_tensor_value_info("cache_v", dt, cache_shape),
         helper.make_tensor_value_info("position", TensorProto.INT32, [1]),
         helper.make_tensor_value_info("mask", dt, [1, 1, 1, FRAMES])],
        [helper.make_tensor_value_info("logits", dt, [1, v]),
         helper.make_tensor_value_info("cache_k_out", dt, cache_shape),
         helper.make_tensor_value_info("cache_v_out", dt, cache_shape)])
    save(graph, path)


def main():
    global WINDOW
    folder = sys.argv[1]
    options = json.loads(sys.argv[2]) if len(sys.argv) > 2 else {}
    WINDOW = options.get("window", WINDOW)
    cache_length = options.get("cache_length", 32)
    pieces = vocabulary(options.get("drop_piece"), options.get("extra_pieces", []))
    packages = {
        "frontend": "stages/frontend.onnx",
        "encoder": "stages/encoder.onnx",
        "cross_kv_projector": "stages/cross_kv.onnx",
        "decoder": "stages/decoder.onnx",
    }
    frontend(os.path.join(folder, packages["frontend"]))
    encoder(os.path.join(folder, packages["encoder"]))
    projector(os.path.join(folder, packages["cross_kv_projector"]))
    decoder(os.path.join(folder, packages["decoder"]), options, pieces, cache_length)

    manifest = {
        "sample_rate": SAMPLE_RATE,
        "precision": options.get("precision", "float32"),
        "preemph": 0.97,
        "max_audio_samples": WINDOW,
        "overlap_samples": OVERLAP,
        "max_encoder_frames": FRAMES,
        "decoder_max_len": cache_length,
        "default_max_new_tokens": 20,
        "eos_token_id": 1,
        "pad_token_id": 0,
        "id_to_token": pieces,
        "frontend": {"package": packages["frontend"], "inputs": ["audio", "audio_length"],
                     "outputs": ["features", "feature_length"]},
        "encoder": {"package": packages["encoder"], "inputs": ["features", "feature_length"],
                    "outputs": options.get("encoder_outputs", ["hidden_states", "frame_count"])},
        "cross_kv_projector": {"package": packages["cross_kv_projector"], "inputs": ["hidden_states"],
                               "cross_k_output": "cross_k", "cross_v_output": "cross_v"},
        "decoder_cached": {"package": packages["decoder"],
                           "inputs": ["cross_k", "cross_v", "token", "cache_k", "cache_v", "position", "mask"],
                           "logits_output": "logits", "cache_k_output": "cache_k_out",
                           "cache_v_output": "cache_v_out", "num_layers": 1, "num_heads": 1, "head_dim": HEAD},
    }
    manifest.pop(options.get("drop_key"), None)
    with open(os.path.join(folder, "coreml_manifest.json"), "w") as f:
        json.dump(manifest, f)

    checksums = {}
    for stage, package in packages.items():
        if stage == options.get("drop_checksum"):
            continue
        if options.get("digest"):
            with open(os.path.join(folder, package), "rb") as f:
                checksums[package] = hashlib.sha256(f.read()).hexdigest()
        else:
            checksums[package] = "v1"
    with open(os.path.join(folder, "checksums.json"), "w") as f:
        json.dump(checksums, f)


if __name__ == "__main__":
    main()
