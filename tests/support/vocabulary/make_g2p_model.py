"""Writes a tiny grapheme-to-phoneme encoder and decoder for the vocabulary engine's tests.

usage: make_g2p_model.py FOLDER [SHARPNESS]

"g2p_encoder.onnx": input_ids, attention_mask (int32 [16, 32]) -> encoder_hidden_states
(the ids as floats, [16, 32, 1]). "g2p_decoder.onnx": decoder_input_ids, encoder_hidden_states,
encoder_attention_mask -> logits f32 [16, 32, 259]. At position s the logits peak at the input id
six places further on, so after a two-letter prompt "<xx>: " the decoder spells the word back
byte for byte and then the end id: a word's phonemes are its own lower-cased letters. The
neighbouring ids score SHARPNESS (default 1) lower, which gives the beam search alternatives.
"""
import os
import sys

import numpy as np
import onnx
from onnx import TensorProto, helper, numpy_helper

ROWS, POSITIONS, VOCAB, SHIFT = 16, 32, 259, 6


def const(name, array):
    return helper.make_node("Constant", [], [name], value=numpy_helper.from_array(array, name + "_value"))


def save(graph, path):
    model = helper.make_model(graph, opset_imports=[helper.make_opsetid("", 17)])
    model.ir_version = 8
    onnx.checker.check_model(model)
    onnx.save(model, path)


def main():
    folder = sys.argv[1]
    sharpness = float(sys.argv[2]) if len(sys.argv) > 2 else 1.0
    os.makedirs(folder, exist_ok=True)
    ints = lambda name: helper.make_tensor_value_info(name, TensorProto.INT32, [ROWS, POSITIONS])

    encoder = helper.make_graph(
        [helper.make_node("Cast", ["input_ids"], ["ids_f"], to=TensorProto.FLOAT),
         helper.make_node("Cast", ["attention_mask"], ["mask_f"], to=TensorProto.FLOAT),
         helper.make_node("Mul", ["ids_f", "mask_f"], ["masked"]),
         const("axes", np.array([2], dtype=np.int64)),
         helper.make_node("Unsqueeze", ["masked", "axes"], ["encoder_hidden_states"])],
        "g2p_encoder", [ints("input_ids"), ints("attention_mask")],
        [helper.make_tensor_value_info("encoder_hidden_states", TensorProto.FLOAT, [ROWS, POSITIONS, 1])])
    save(encoder, os.path.join(folder, "g2p_encoder.onnx"))

    decoder = helper.make_graph(
        [const("starts", np.array([SHIFT], dtype=np.int64)),
         const("ends", np.array([POSITIONS], dtype=np.int64)),
         const("slice_axes", np.array([1], dtype=np.int64)),
         helper.make_node("Slice", ["encoder_hidden_states", "starts", "ends", "slice_axes"], ["ahead"]),
         const("pads", np.array([0, 0, 0, 0, SHIFT, 0], dtype=np.int64)),
         helper.make_node("Pad", ["ahead", "pads"], ["target"]),
         const("ids", np.arange(VOCAB, dtype=np.float32).reshape(1, 1, VOCAB)),
         helper.make_node("Sub", ["target", "ids"], ["offsets"]),
         helper.make_node("Mul", ["offsets", "offsets"], ["squares"]),
         const("scale", np.array(-sharpness, dtype=np.float32)),
         helper.make_node("Mul", ["squares", "scale"], ["raw"]),
         # The prefix and the mask take part without changing the scores.
         helper.make_node("Cast", ["decoder_input_ids"], ["prefix_f"], to=TensorProto.FLOAT),
         helper.make_node("Cast", ["encoder_attention_mask"], ["emask_f"], to=TensorProto.FLOAT),
         helper.make_node("Add", ["prefix_f", "emask_f"], ["both"]),
         helper.make_node("ReduceSum", ["both"], ["total"], keepdims=0),
         const("zero", np.array(0.0, dtype=np.float32)),
         helper.make_node("Mul", ["total", "zero"], ["nothing"]),
         helper.make_node("Add", ["raw", "nothing"], ["logits"])],
        "g2p_decoder",
        [ints("decoder_input_ids"),
         helper.make_tensor_value_info("encoder_hidden_states", TensorProto.FLOAT, [ROWS, POSITIONS, 1]),
         ints("encoder_attention_mask")],
        [helper.make_tensor_value_info("logits", TensorProto.FLOAT, [ROWS, POSITIONS, VOCAB])])
    save(decoder, os.path.join(folder, "g2p_decoder.onnx"))


if __name__ == "__main__":
    main()
