"""Reads .github/workflows/ci.yml as GitHub would run it for a pushed tag, and
prints what it would do: the jobs that run, in the order their needs allow,
with what the release job depends on, reads and runs. The test compares that
reading with what a release needs; it does not compare the workflow's text.

Usage: release_workflow.py WORKFLOW TAG
"""

import re
import sys

import yaml

SERVER_URL = "https://github.com"
REPOSITORY = "owner/copy_demo"


def context(tag):
    return {
        "github.ref": "refs/tags/" + tag,
        "github.ref_name": tag,
        "github.event_name": "push",
        "github.server_url": SERVER_URL,
        "github.repository": REPOSITORY,
        "github.token": "(the job's token)",
    }


def evaluate(expression, values):
    """The value of the few expressions a job's `if` or an env holds here."""
    expression = expression.strip()
    if expression.startswith("${{") and expression.endswith("}}"):
        expression = expression[3:-2].strip()
    match = re.fullmatch(r"startsWith\(\s*([\w.]+)\s*,\s*'([^']*)'\s*\)", expression)
    if match:
        return values[match.group(1)].startswith(match.group(2))
    match = re.fullmatch(r"([\w.]+)\s*==\s*'([^']*)'", expression)
    if match:
        return values[match.group(1)] == match.group(2)
    raise SystemExit(f"cannot read the expression: {expression}")


def substitute(text, values):
    """Text with each ${{ name }} replaced by its value here."""

    def value(match):
        name = match.group(1)
        if name not in values:
            raise SystemExit(f"no value here for {name}")
        return values[name]

    return re.sub(r"\$\{\{\s*([\w.]+)\s*\}\}", value, str(text))


def triggered_by_tag(workflow, tag):
    # YAML reads the key `on` as true.
    triggers = workflow.get("on", workflow.get(True))
    if isinstance(triggers, (str, list)):
        return "push" in triggers
    if not isinstance(triggers, dict) or "push" not in triggers:
        return False
    push = triggers["push"] or {}
    patterns = push.get("tags")
    if patterns is None:
        return "branches" not in push
    return any(re.fullmatch(p.replace(".", r"\.").replace("*", ".*"), tag) for p in patterns)


def run_order(jobs, running):
    order, done = [], set()
    while len(done) < len(running):
        ready = sorted(name for name in running if name not in done
                       and set(needs_of(jobs[name])) <= done)
        if not ready:
            raise SystemExit("the jobs' needs form a cycle, or name a job that does not run")
        order.append(ready)
        done.update(ready)
    return order


def needs_of(job):
    needs = job.get("needs", [])
    return [needs] if isinstance(needs, str) else list(needs)


def steps_doing(job, what):
    """Indexes of the job's steps whose `run` or `uses` holds WHAT."""
    return [i for i, step in enumerate(job.get("steps", []))
            if what in str(step.get("run", "")) + str(step.get("uses", ""))]


def main():
    workflow_path, tag = sys.argv[1], sys.argv[2]
    with open(workflow_path, encoding="utf-8") as stream:
        workflow = yaml.safe_load(stream)
    values = context(tag)
    if not triggered_by_tag(workflow, tag):
        print(f"a push of {tag} runs nothing")
        return
    jobs = workflow["jobs"]
    running = [name for name, job in jobs.items()
               if "if" not in job or evaluate(str(job["if"]), values)]
    for stage in run_order(jobs, running):
        print("runs: " + " ".join(stage))
    if "release" not in running:
        return
    release = jobs["release"]
    builders = [name for name in running if name != "release"]
    waits = sorted(set(builders) - set(needs_of(release)))
    print("release waits for every other job" if not waits
          else "release does not wait for: " + " ".join(waits))

    top = workflow.get("permissions", {})
    print(f"permissions: workflow contents {top.get('contents', 'default')}, "
          f"release contents {release.get('permissions', {}).get('contents', 'inherited')}")
    writers = sorted(name for name in builders
                     if jobs[name].get("permissions", {}).get("contents") == "write")
    print("jobs but release that may write: " + (" ".join(writers) or "none"))

    uploads = {(name, step.get("with", {}).get("name"), step.get("with", {}).get("path"))
               for name in builders for step in jobs[name].get("steps", [])
               if "actions/upload-artifact" in str(step.get("uses", ""))}
    for step in release.get("steps", []):
        if "actions/download-artifact" in str(step.get("uses", "")):
            name = step.get("with", {}).get("name")
            made_by = sorted(job for job, upload, _ in uploads if upload == name)
            print(f"release downloads '{name}' into {step.get('with', {}).get('path')}: "
                  + ("uploaded by " + " ".join(made_by) if made_by else "uploaded by no job"))

    create = steps_doing(release, "gh release create")
    for check in ("check_release_tag.sh", "check_release_packages.sh"):
        before = [i for i in steps_doing(release, check) if create and i < create[0]
                  and "if" not in release["steps"][i]
                  and not release["steps"][i].get("continue-on-error")]
        print(f"{check}: " + ("runs before gh release create" if before
                              else "does not run, unconditionally, before gh release create"))
    for i in create:
        step = release["steps"][i]
        environment = {k: substitute(v, values) for k, v in step.get("env", {}).items()}
        files = " ".join(w for w in str(step.get("run", "")).split() if w.startswith("dist/"))
        print(f"gh release create with TAG={environment.get('TAG', '')}, files {files}")

    linux_env = {k: substitute(v, values) for k, v in jobs.get("linux", {}).get("env", {}).items()}
    print("linux job passes: " + " ".join(f"{k}={v}" for k, v in sorted(linux_env.items())))
    tag_checks = [release["steps"][i] for i in steps_doing(release, "check_release_tag.sh")]
    for step in tag_checks:
        environment = {k: substitute(v, values) for k, v in step.get("env", {}).items()}
        print(f"check_release_tag.sh reads TAG={environment.get('TAG', '')}")


main()
