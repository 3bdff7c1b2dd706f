import { Fragment, type ReactNode } from 'react';
import { Link, type RegisteredRouter, type ValidateLinkOptions } from '@tanstack/react-router';
import { ArrowLeft } from 'lucide-react';

type Props<TRouter extends RegisteredRouter = RegisteredRouter, TOptions = unknown> = {
  /** Where the arrow leads, as router link options, with the text beside the arrow. */
  back?: { label: string; link: ValidateLinkOptions<TRouter, TOptions> };
  /** Path steps before the title; links or plain text. */
  breadcrumb?: ReactNode[];
  title: ReactNode;
  subtitle?: ReactNode;
  actions?: ReactNode;
};

export function PageHeader<TRouter extends RegisteredRouter = RegisteredRouter, TOptions = unknown>(
  props: Props<TRouter, TOptions>,
): ReactNode;
export function PageHeader({ back, breadcrumb, title, subtitle, actions }: Props) {
  const trail = breadcrumb?.filter((step) => step !== null && step !== undefined && step !== '');
  return (
    <header className="mb-6 flex flex-wrap items-end justify-between gap-x-6 gap-y-3">
      <div className="min-w-0">
        {(back || (trail && trail.length > 0)) && (
          <nav className="mb-2 flex flex-wrap items-center gap-x-2 text-sm text-muted-foreground">
            {back && (
              <Link
                {...back.link}
                className="inline-flex items-center gap-1.5 rounded-sm font-medium text-primary-deep hover:text-primary"
              >
                <ArrowLeft className="size-4" aria-hidden />
                {back.label}
              </Link>
            )}
            {trail?.map((step, index) => (
              <Fragment key={index}>
                {(back || index > 0) && <span aria-hidden>/</span>}
                <span>{step}</span>
              </Fragment>
            ))}
          </nav>
        )}
        <h1 className="font-display text-3xl leading-tight font-semibold tracking-tight text-foreground">
          {title}
        </h1>
        {subtitle && <p className="mt-1 text-sm text-muted-foreground">{subtitle}</p>}
      </div>
      {actions && <div className="flex flex-wrap items-center gap-2">{actions}</div>}
    </header>
  );
}
