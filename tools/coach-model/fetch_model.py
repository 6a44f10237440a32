#!/usr/bin/env python3
"""Fetches a chat model for the coach by its hub name into the user's cache as one GGUF file.

A repository that offers GGUF files gives one of them (--file, else the 4-bit Q4_K_M one); one
that offers only safetensors weights is downloaded whole, converted to GGUF (convert_llama.py for
the Llama family, else llama.cpp's own converter from the engine folder), then quantised. Downloads show progress, resume where an
earlier one stopped, and every file is checked against the hash the hub lists for it (sha256 for
large files, the git blob hash for small ones) before it is used. The result is
<cache>/models/<owner>--<name>/model.gguf with model.json beside it (name, licence, sha256).
"""
import argparse
import hashlib
import json
import os
import shutil
import subprocess
import sys
from pathlib import Path

from huggingface_hub import HfApi, get_hf_file_metadata, hf_hub_download, hf_hub_url

# convert_llama.py's exit status for a model outside the family it converts.
UNSUPPORTED_BY_OWN_CONVERTER = 3

WEIGHT_FILES = ("config.json", "generation_config.json", "tokenizer.json", "tokenizer_config.json",
                "special_tokens_map.json", "vocab.json", "merges.txt", "tokenizer.model")


def say(text):
    print(f"fetch-coach-model: {text}", file=sys.stderr, flush=True)


def file_hashes(path):
    sha256, size = hashlib.sha256(), path.stat().st_size
    blob = hashlib.sha1(f"blob {size}\0".encode())
    with path.open("rb") as f:
        while chunk := f.read(1 << 20):
            sha256.update(chunk)
            blob.update(chunk)
    return sha256.hexdigest(), blob.hexdigest()


def fetch_checked(repo, filename, hub_dir):
    """Downloads (or resumes) one file and checks it against the hub's hash for it."""
    expected = get_hf_file_metadata(hf_hub_url(repo, filename)).etag
    path = Path(hf_hub_download(repo, filename, cache_dir=hub_dir))
    sha256, blob = file_hashes(path)
    if expected not in (sha256, blob):
        # A corrupt copy must not be reused by the next run.
        os.remove(path.resolve())
        raise SystemExit(f"fetch-coach-model: {repo}/{filename} does not match the hub's hash "
                         f"{expected}; removed it, run again")
    return path, sha256


def pick_gguf(files, wanted):
    ggufs = [f for f in files if f.lower().endswith(".gguf")]
    if wanted:
        if wanted not in ggufs:
            raise SystemExit(f"fetch-coach-model: the repository has no {wanted}; it has: "
                             + ", ".join(ggufs))
        return wanted
    preferred = [f for f in ggufs if "q4_k_m" in f.lower() and "-of-" not in f]
    return (preferred or sorted(ggufs, key=len))[0] if ggufs else None


def run_converter(folder, f16, name, licence, engine_dir, python):
    """F16 GGUF from safetensors: our torch-free converter for the Llama family it knows, else
    llama.cpp's own converter, whose torch (several GB from PyPI) is installed only then."""
    gguf_py = str(engine_dir / "convert" / "gguf-py")
    env = dict(os.environ, PYTHONPATH=gguf_py)
    own = [python, str(Path(__file__).with_name("convert_llama.py")), str(folder), str(f16),
           "--name", name] + (["--license", licence] if licence else [])
    result = subprocess.run(own, env=env)
    if result.returncode == 0:
        return
    if result.returncode != UNSUPPORTED_BY_OWN_CONVERTER:
        raise SystemExit(f"fetch-coach-model: converting {name} failed")
    say("using llama.cpp's converter; installing its Python packages (once, several GB)")
    probe = subprocess.run([python, "-c", "import torch, transformers"], capture_output=True)
    if probe.returncode != 0:
        requirements = engine_dir / "convert" / "requirements" / "requirements-convert_legacy_llama.txt"
        subprocess.run([python, "-m", "pip", "install", "--quiet", "-r", str(requirements),
                        "torch~=2.2.1"], check=True)
    subprocess.run([python, str(engine_dir / "convert" / "convert_hf_to_gguf.py"), str(folder),
                    "--outtype", "f16", "--outfile", str(f16)], env=env, check=True)


def convert(repo, files, hub_dir, engine_dir, work, quant, python, licence):
    say(f"{repo} has no GGUF file: converting its safetensors weights to GGUF ({quant})")
    wanted = [f for f in files if f in WEIGHT_FILES or f.endswith(".safetensors")
              or f == "model.safetensors.index.json"]
    if not any(f.endswith(".safetensors") for f in wanted):
        raise SystemExit(f"fetch-coach-model: {repo} has neither GGUF nor safetensors weights")
    folder, weights = None, []
    for f in wanted:
        say(f"downloading {repo}/{f}")
        path, _ = fetch_checked(repo, f, hub_dir)
        folder = path.parent
        if f.endswith(".safetensors"):
            weights.append(path)
    f16 = work / "model-f16.gguf"
    run_converter(folder, f16, repo, licence, engine_dir, python)
    out = work / "model.gguf"
    say(f"quantising to {quant}")
    result = subprocess.run([str(engine_dir / "bin" / "llama-quantize"), str(f16), str(out), quant],
                            capture_output=True, text=True)
    if result.returncode != 0:
        raise SystemExit(f"fetch-coach-model: llama-quantize failed:\n{result.stderr[-2000:]}")
    f16.unlink()
    # The full-precision weights are several times the size of the model kept; a new conversion
    # downloads them again.
    for path in weights:
        blob = path.resolve()
        path.unlink()
        if blob != path and blob.exists():
            blob.unlink()
    return out


def main():
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("name", help="hub name, owner/name")
    p.add_argument("--file", help="the GGUF file of the repository to take")
    p.add_argument("--quant", default="q4_k_m", help="quantisation after a conversion")
    p.add_argument("--cache", required=True, help="the torvane cache folder")
    p.add_argument("--engine", required=True, help="the engine folder (bin/, convert/)")
    p.add_argument("--convert-python", default=sys.executable,
                   help="a Python with the converter's packages")
    a = p.parse_args()

    cache = Path(a.cache)
    dest = cache / "models" / a.name.replace("/", "--")
    if (dest / "model.gguf").is_file() and (dest / "model.json").is_file():
        print(dest / "model.gguf")
        return
    hub_dir = cache / "hub"
    info = HfApi().model_info(a.name)
    files = [s.rfilename for s in info.siblings]
    licence = (info.card_data or {}).get("license") if info.card_data else None
    work = dest.with_name(dest.name + ".part")
    shutil.rmtree(work, ignore_errors=True)
    work.mkdir(parents=True)
    gguf = pick_gguf(files, a.file)
    if gguf:
        say(f"downloading {a.name}/{gguf}")
        path, _ = fetch_checked(a.name, gguf, hub_dir)
        shutil.copyfile(path, work / "model.gguf")
        source, quant = gguf, None
    else:
        convert(a.name, files, hub_dir, Path(a.engine), work, a.quant, a.convert_python, licence)
        source, quant = "safetensors", a.quant
    sha256, _ = file_hashes(work / "model.gguf")
    (work / "model.json").write_text(json.dumps({
        "name": a.name, "revision": info.sha, "source_file": source, "converted_to": quant,
        "license": licence or "unknown", "sha256": sha256}, indent=1) + "\n")
    shutil.rmtree(dest, ignore_errors=True)
    work.rename(dest)
    print(dest / "model.gguf")


if __name__ == "__main__":
    main()
